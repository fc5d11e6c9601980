// A results store's password on quelvane-cli's command line: wiped from the process's
// arguments (what the process list shows) at start with a warning, and shown masked wherever
// the store is named, never in the clear.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>

#include "cli_process.h"

namespace {

constexpr const char *kSecret = "Wq7-secret-Zx9";
const QString kStore =
    QStringLiteral("postgresql://station:%1@/qa?host=/nonexistent-quelvane&port=5432").arg(kSecret);
const std::string kShown = "postgresql://station:***@/qa?host=/nonexistent-quelvane&port=5432";

// The process's arguments as the process list reads them, once they show the masked address
// (or the process is gone: "").
std::string shownArguments(qint64 pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        if (!cmdline.open(QIODevice::ReadOnly)) return "";
        const std::string shown = cmdline.readAll().toStdString();
        cmdline.close();
        if (shown.find("***") != std::string::npos) return shown;
    }
    return "";
}

class CliSecret : public clitest::CliFiles {};

TEST_F(CliSecret, PasswordInTheArgumentsIsWipedFromTheProcessListAndWarnedOf) {
    const QString project = clitest::saveProject(
        file("p.ini"), {clitest::projectCommand(2, {0x81, 0x09, 0x04, 0x00, 0xFF}, 100)});
    clitest::SimProcess sim({"--cameras", "1"});
    ASSERT_FALSE(sim.device().empty());
    std::string shown;
    const auto run = clitest::runCliWhile(
        {"project", "run", project, "--port", QString::fromStdString(sim.device()), "--loops", "0",
         "--results", kStore},
        [&](qint64 pid) {
            shown = shownArguments(pid);
            sim.traceHas("81 09 04 00 FF");  // the run is under way: an interrupt ends it
            ::kill(static_cast<pid_t>(pid), SIGINT);
        },
        20000);
    EXPECT_NE(shown.find(kShown), std::string::npos) << shown;
    EXPECT_EQ(shown.find(kSecret), std::string::npos) << shown;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.rfind("quelvane-cli: warning: a password on the command line", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("PGPASSWORD or ~/.pgpass"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kSecret), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(kSecret), std::string::npos) << run.out;
}

TEST_F(CliSecret, StoreThatCannotBeOpenedIsNamedWithItsPasswordMasked) {
    const auto run = clitest::runCli({"run-in", "--simulate", "1", "--virtual-time", "--duration",
                                      "10s", "--results", kStore, "--junit", file("r.xml")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot open results store " + kShown + ": cannot open " + kShown),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(kSecret), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(kSecret), std::string::npos) << run.out;
    EXPECT_FALSE(exists("r.xml"));
}

}  // namespace
