/*
 * Pipes a report through xmllint and returns its complaints as text, where an empty string means
 * no problem was reported.
 */
#include "tests/support/junit_schema.h"

#include <QProcess>
#include <QStandardPaths>

namespace support {

namespace {

constexpr const char *kSchema = QUELVANE_SOURCE_DIR "/tests/support/data/junit_xunit.xsd";

}  // namespace

bool junitCheckerAvailable() {
    return !QStandardPaths::findExecutable("xmllint").isEmpty();
}

std::string junitSchemaProblems(const std::string &xml) {
    QProcess lint;
    lint.start("xmllint", {"--noout", "--schema", kSchema, "-"});
    if (!lint.waitForStarted(10000)) return "xmllint did not start";
    lint.write(xml.data(), static_cast<qint64>(xml.size()));
    // xmllint reads its input to the end, so without this it would wait for more until the time is
    // up.
    lint.closeWriteChannel();
    if (!lint.waitForFinished(30000)) {
        lint.kill();
        lint.waitForFinished(5000);
        return "xmllint did not end";
    }
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0) return {};
    const std::string problems = lint.readAllStandardError().toStdString();
    // A failure that printed nothing still returns text, such as "xmllint exit status 3", so it
    // cannot pass for a valid report.
    return problems.empty() ? "xmllint exit status " + std::to_string(lint.exitCode()) : problems;
}

std::string junitProblemsWhereCheckable(const std::string &xml) {
    return junitCheckerAvailable() ? junitSchemaProblems(xml) : std::string();
}

}  // namespace support
