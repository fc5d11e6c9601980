/*
 * Starts the command line and the simulator as child processes and turns what they do into plain
 * values a test can compare. runCli passes an empty callback to runCliWhile, which starts the
 * program, lets the callback act while it runs, then waits and fills a Run; interruptWhen takes a
 * similar path but sends SIGINT in between. A SimProcess keeps one simulator for its own lifetime,
 * reading the first output line as the device and gathering later output as the trace. The
 * remaining helpers write project files and check stores and output.
 */
#include "cli_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <filesystem>
#include <sstream>

#include "platform/ini/ini_kit.h"
#include "projects/pure/project_writer.h"
#include "results/store.h"
#include "tests/support/files.h"

namespace clitest {

void ensureApplication() {
    // QCoreApplication keeps referring to argc and argv after its constructor returns, so they
    // must be static.
    static int argc = 1;
    static char name[] = "test_cli";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

std::vector<std::string> Run::outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Run runCli(const QStringList &args, int timeoutMs) {
    return runCliWhile(
        args, [](qint64) {}, timeoutMs);
}

SimProcess::SimProcess(const QStringList &args) {
    ensureApplication();
    process_.start(QUELVANE_SIM_BINARY, QStringList{"--trace"} + args);
    QDeadlineTimer deadline(20000);
    while (!process_.canReadLine() && !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    // With no output by the deadline the device is left empty, which is what tests assert on
    // before using it.
    device_ = process_.readLine().trimmed().toStdString();
}

SimProcess::~SimProcess() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
}

bool SimProcess::traceHas(const std::string &text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The trace is kept between calls and searched whole, so text split over two reads is found,
    // and so is text that arrived before this call.
    while (trace_.find(text) == std::string::npos && !deadline.hasExpired()) {
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        trace_ += process_.readAllStandardOutput().toStdString();
    }
    return trace_.find(text) != std::string::npos;
}

void SimProcess::kill() {
    process_.kill();
    process_.waitForFinished(5000);
}

Run runCliWhile(const QStringList &args, const std::function<void(qint64 pid)> &meanwhile,
                int timeoutMs) {
    ensureApplication();
    QProcess process;
    process.start(QUELVANE_CLI_BINARY, args);
    meanwhile(process.processId());
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        // Output is not read on this path, so a timed-out run has empty out and err beside status
        // -1.
        return run;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
    return run;
}

Run interruptWhen(const QStringList &args, const std::function<bool()> &ready) {
    QProcess process;
    process.start(QUELVANE_CLI_BINARY, args);
    Run run;
    // SIGINT goes out whatever the answer, so the program does not linger; a false answer only
    // keeps status at -1 below.
    const bool wasSeen = ready();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    if (wasSeen && process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
    return run;
}

CommandItem projectCommand(std::int32_t order, std::initializer_list<std::uint8_t> frame,
                           std::uint32_t waitMs, std::uint32_t repeat) {
    CommandItem c;
    c.Order = order;
    std::copy(frame.begin(), frame.end(), c.Frame.begin());
    c.Wait = waitMs;
    c.Repeat = repeat;
    c.GetResponse = 1;
    return c;
}

QString saveProject(const QString &path, std::vector<CommandItem> commands) {
    ProjectInfo p;
    p.ProjectName = "Station";
    // One more than the seven letters of the name.
    p.NameLen = 8;
    p.CommandList = std::move(commands);
    IniText ini = Ini_New(0);
    projects::ProjectNotes notes;
    projects::buildProjectDocument(ini, p, notes);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // document is disposed of either way.
    EXPECT_GE(Ini_WriteToFile(ini, path.toStdString().c_str()), 0);
    Ini_Dispose(ini);
    return path;
}

std::string CliFiles::text(const char *name) const {
    return support::readFile(file(name).toStdString());
}

bool CliFiles::exists(const char *name) const {
    return std::filesystem::exists(file(name).toStdString());
}

bool storeHoldsARun(const QString &path) {
    QDeadlineTimer deadline(20000);
    for (; !deadline.hasExpired(); QThread::msleep(20)) {
        // Opening a Store creates a missing file, so the program must have made it before this
        // looks inside.
        if (!std::filesystem::exists(path.toStdString())) continue;
        results::Store store(path.toStdString());
        if (store.ok() && !store.listRuns().empty()) return true;
    }
    return false;
}

std::size_t occurrences(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    // Steps on by one character, so overlapping matches count: "aa" stands twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void expectPowerOnAnswered(const std::string &device) {
    const auto run =
        runCli({"send", "--port", QString::fromStdString(device), "81 01 04 00 02 FF"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "-> 81 01 04 00 02 FF   Power on\n"
              "<- 90 41 FF   Acknowledge, socket 1\n"
              "<- 90 51 FF   Completion, socket 1\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace clitest
