// quelvane-cli inquire as a process: inquiries by short name or all of them, answers
// decoded, JSON Lines, a camera that never answers, and an interrupted run.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "cli_process.h"
#include "tests/support/app_fixture.h"
#include "visca/inquiries.h"

using clitest::runCli;
using clitest::SimProcess;

// Checks the inquire subcommand from its printed lines, taking the expected number of lines from
// visca::inquiryRows() so that a longer table needs no change here. Tests that pass --simulate
// need no second process; those that pass --port first start a SimProcess and use its device name.
// runCli serves where the finished result is enough, and a QProcess is driven by hand where a
// signal or a terminal is involved. A reply's first byte tells the camera: 90 for camera 1, A0 for
// camera 2.
TEST(CliInquire, NamedInquiriesOverASimulatorOnAPtyPrintNameRawAnswerAndMeaning) {
    SimProcess sim({"--cameras", "2"});
    ASSERT_FALSE(sim.device().empty());
    const auto run = runCli({"inquire", "--port", QString::fromStdString(sim.device()), "--camera",
                             "2", "power", "zoom-position"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "power\tA0 50 02 FF\ton\n"
              "zoom-position\tA0 50 00 00 00 00 FF\t0x0000 (about ×1.0)\n");
    EXPECT_EQ(run.err, "");
}

TEST(CliInquire, AllAsksEveryInquiryOfTheVocabularyInTableOrder) {
    const auto run = runCli({"inquire", "--simulate", "1", "--camera", "1", "--all"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    const auto rows = visca::inquiryRows();
    // Fatal, because the loop indexes lines by the row number.
    ASSERT_EQ(lines.size(), rows.size()) << run.out;
    for (size_t i = 0; i < rows.size(); ++i) {
        // rfind with position 0 is a starts-with test. The tab after the short name keeps one name
        // from matching a longer one that begins with it.
        EXPECT_EQ(lines[i].rfind(std::string(rows[i].shortName) + "\t90 50 ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find("no answer"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(run.err, "") << "no progress line when stderr is not a terminal";
}

TEST(CliInquire, JsonPrintsOneObjectPerInquiry) {
    const auto run =
        runCli({"inquire", "--simulate", "1", "--camera", "1", "--json", "power", "version"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // A line that is not valid JSON gives an empty object, whose fields read as empty strings or
    // 0, so the checks below fail on it.
    const QJsonObject power = QJsonDocument::fromJson(QByteArray::fromStdString(lines[0])).object();
    EXPECT_EQ(power["camera"].toInt(), 1);
    EXPECT_EQ(power["inquiry"].toString(), "power");
    EXPECT_EQ(power["name"].toString(), "Power");
    EXPECT_EQ(power["outcome"].toString(), "answered");
    EXPECT_EQ(power["reply"].toString(), "90 50 02 FF");
    // The reply 90 50 02 FF without its two leading bytes and the closing FF.
    EXPECT_EQ(power["answer"].toString(), "02");
    EXPECT_EQ(power["meaning"].toString(), "on");
    const QJsonObject version =
        QJsonDocument::fromJson(QByteArray::fromStdString(lines[1])).object();
    EXPECT_EQ(version["inquiry"].toString(), "version");
    EXPECT_TRUE(version["meaning"].toString().startsWith("vendor ")) << lines[1];
}

TEST(CliInquire, SilentCameraGivesNoAnswerForEveryInquiryAndKeepsGoing) {
    // Each inquiry has to run into its time-out, so the waits add up over the whole table; a short
    // --timeout keeps the test quick.
    const auto run = runCli({"inquire", "--simulate", "1", "--fault", "1:silent", "--camera", "1",
                             "--timeout", "20", "--all"});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), visca::inquiryRows().size()) << run.out;
    for (const std::string &line : lines)
        EXPECT_EQ(line.substr(line.find('\t')), "\t-\tno answer") << line;
    EXPECT_EQ(run.err, "") << "a verdict against the unit is no error of the program";
}

TEST(CliInquire, ListShowsTheShortNamesWithoutALine) {
    const auto run = runCli({"inquire", "--list"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.outLines().size(), visca::inquiryRows().size());
    EXPECT_EQ(run.out.rfind("power ", 0), 0u) << run.out;
}

TEST(CliInquire, SigintEndsAWaitingRunPromptlyWithStatusTwo) {
    SimProcess sim({"--cameras", "2", "--fault", "2:silent"});
    ASSERT_FALSE(sim.device().empty());
    QProcess cli;
    // With camera 2 silent and a time-out far above the 20 s allowed below, the program can end in
    // time only through the signal.
    cli.start(QUELVANE_CLI_BINARY, {"inquire", "--port", QString::fromStdString(sim.device()),
                                    "--camera", "2", "--timeout", "600000", "power", "mute"});
    // The signal must wait until the first frame, 82 for camera 2, has reached the simulator. Sent
    // earlier, it could hit the program before it is ready to handle it.
    ASSERT_TRUE(sim.traceHas("82 09 04 00 FF"));
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(20000));
    // A process killed by an unhandled SIGINT counts as CrashExit, so this shows that the program
    // caught the signal and chose its own exit code.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_EQ(cli.readAllStandardError().toStdString(), "quelvane-cli inquire: interrupted\n");
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "");
}

TEST(CliInquire, ProgressLineGoesToStderrWhenItIsATerminalAndIsWipedAtTheEnd) {
    clitest::ensureApplication();
    support::PtyPair terminal;
    QProcess cli;
    // Only stderr goes to the terminal; stdout stays a pipe, so the answers can be compared
    // without progress text among them.
    cli.setStandardErrorFile(QString::fromStdString(terminal.slavePath()));
    cli.start(QUELVANE_CLI_BINARY,
              {"inquire", "--simulate", "1", "--camera", "1", "power", "mute"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(),
              "power\t90 50 02 FF\ton\nmute\t90 50 03 FF\toff\n");
    const support::Bytes bytes = terminal.readQuiet();
    const std::string progress(bytes.begin(), bytes.end());
    // The first number counts the inquiries already finished, so it starts at 0 and the last of
    // two shows as [1/2].
    EXPECT_NE(progress.find("[0/2] power"), std::string::npos) << progress;
    EXPECT_NE(progress.find("[1/2] mute"), std::string::npos) << progress;
    // Four bytes: a carriage return, then the three-byte sequence that erases to the end of the
    // line.
    EXPECT_EQ(progress.substr(progress.size() - 4), "\r\033[K") << "the line is wiped at the end";
}
