// quelvane-cli project run as a process: a project file the window saved, run against the
// simulator with its Wait, Repeat and GetResponse; a failing command's verdict, loops, an
// interrupted run, and files that are no project.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "tests/support/files.h"
#include "tests/support/junit_schema.h"

using clitest::projectCommand;
using clitest::runCli;
using clitest::SimProcess;

namespace {

// The first byte addresses the camera, 81 the first of the chain and 82 the second, so a project
// using the later two needs at least two cameras. These are built before main runs, which works
// because projectCommand only fills a plain record and needs no application.
const CommandItem kPowerOn = projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF});
const CommandItem kZoomTele2 = projectCommand(4, {0x82, 0x01, 0x04, 0x07, 0x02, 0xFF});
const CommandItem kPowerInquiry2 = projectCommand(6, {0x82, 0x09, 0x04, 0x00, 0xFF});

class CliProject : public clitest::CliFiles {
protected:
    QString save(const char *name, std::vector<CommandItem> commands) const {
        return clitest::saveProject(file(name), std::move(commands));
    }
};

}  // namespace

TEST_F(CliProject, EveryCommandAnsweredPassesWithALineEachAndTheReports) {
    const QString path = save("p.ini", {kPowerOn, kZoomTele2, kPowerInquiry2});
    const auto run = runCli({"project", "run", path, "--simulate", "2", "--junit", file("p.xml"),
                             "--csv", file("p.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Only the start of each line is compared, up to the tab before a last field that this test
    // does not fix. Replies from camera 1 begin with 90 and those from camera 2 with A0; the two
    // commands get an acknowledge (41) and a completion (51), while the inquiry gets one reply
    // holding its answer.
    EXPECT_EQ(lines[0].rfind("1\tPower on\tpass\t90 41 FF 90 51 FF\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("2\tZoom Tele\tpass\tA0 41 FF A0 51 FF\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("3\tPower inquiry\tpass\tA0 50 02 FF\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "run\tfinished\t3 passed\t0 failed");
    const std::string junit = text("p.xml");
    EXPECT_NE(junit.find("tests=\"3\" failures=\"0\""), std::string::npos) << junit;
    // A header and one row for each of the three commands.
    EXPECT_EQ(clitest::occurrences(text("p.csv"), "\n"), 4u);
}

TEST_F(CliProject, SilentCameraFailsItsCommandWithStatusOneAndTheFailureReported) {
    const QString path = save("p.ini", {kPowerOn, kZoomTele2});
    const auto run = runCli({"project", "run", path, "--simulate", "2", "--fault", "2:silent",
                             "--timeout", "500", "--junit", file("p.xml")});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The whole line can be compared here: the replies field is empty, hence the two tabs in a
    // row, and the reason repeats the limit given with --timeout.
    EXPECT_EQ(lines[1], "2\tZoom Tele\tfail\t\tno reply within 500 ms");
    EXPECT_EQ(lines[2], "run\tfinished\t1 passed\t1 failed");
    const std::string junit = text("p.xml");
    EXPECT_NE(junit.find("failures=\"1\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("no reply within 500 ms"), std::string::npos);
}

TEST_F(CliProject, LoopsRepeatsAndWaitsRunOnTheVirtualClock) {
    // A minute's wait after each command and each sent three times: hours on the virtual
    // clock, done as fast as the simulator answers.
    const QString path =
        save("p.ini", {projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF}, 60000, 3),
                       projectCommand(4, {0x81, 0x09, 0x04, 0x00, 0xFF}, 60000)});
    // At real speed the waits alone would take 60 loops x 2 commands x 60 s, two hours, far beyond
    // the 60 s runCli allows by default; a run that really waited would come back with status -1.
    const auto run = runCli({"project", "run", path, "--simulate", "1", "--virtual-time", "--loops",
                             "60", "--csv", file("p.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    // 60 loops x 2 commands give 120 lines, and the summary makes 121: the three sends of the
    // first command share one line and one verdict.
    ASSERT_EQ(lines.size(), 121u);
    EXPECT_EQ(lines.back(), "run\tfinished\t120 passed\t0 failed");
    EXPECT_NE(text("p.csv").find(",3,"), std::string::npos);  // the sends of a repeated command
}

// Three loops over a project whose second and third commands go to a silent camera: every
// command of every loop is a case of its own, named by its loop, with its verdict.
TEST_F(CliProject, EveryLoopKeepsACaseForEachCommandInTheReports) {
    const QString path = save("p.ini", {kPowerOn, kZoomTele2, kPowerInquiry2});
    const auto run = runCli({"project", "run", path, "--simulate", "2", "--fault", "2:silent",
                             "--virtual-time", "--timeout", "200", "--loops", "3", "--junit",
                             file("p.xml"), "--csv", file("p.csv")});
    EXPECT_EQ(run.status, 1) << run.err;
    // Power on passes once a loop, 3 in all, and the two commands to camera 2 fail once each a
    // loop, 2 x 3 = 6. A failure therefore ends neither its loop nor the run.
    EXPECT_EQ(run.outLines().back(), "run\tfinished\t3 passed\t6 failed");
    const std::string junit = text("p.xml");
    EXPECT_NE(junit.find("<testsuites tests=\"9\" failures=\"6\" errors=\"0\""), std::string::npos)
        << junit;
    for (int loop = 1; loop <= 3; ++loop) {
        const std::string prefix = "<testcase name=\"loop " + std::to_string(loop) + ": ";
        // The closing quote belongs to the search, so the name must end there and a longer one
        // does not count.
        for (const char *command : {"1 Power on\"", "2 Zoom Tele\"", "3 Power inquiry\""})
            EXPECT_EQ(clitest::occurrences(junit, prefix + command), 1u) << prefix << command;
    }
    EXPECT_NE(junit.find("<property name=\"loops\" value=\"3, 3 begun\"/>"), std::string::npos);
    EXPECT_EQ(support::junitProblemsWhereCheckable(junit), "");
    const std::string csv = text("p.csv");
    EXPECT_EQ(clitest::occurrences(csv, "\n"), 10u);
    EXPECT_EQ(clitest::occurrences(csv, ",loop 3: 2 Zoom Tele,failed,"), 1u) << csv;
    EXPECT_EQ(clitest::occurrences(csv, ",failed,"), 6u);
}

// A run of three loops interrupted in its first: the command under way is an error that says
// it was stopped, the rest of its loop skipped, and the run's state "stopped".
TEST_F(CliProject, InterruptedLoopsReadStoppedNeverPassed) {
    SimProcess sim({"--cameras", "1"});
    ASSERT_FALSE(sim.device().empty());
    // The 5 s wait keeps this command under way after its frame shows in the trace, leaving time
    // for the interrupt to arrive before the replies are judged.
    const CommandItem slow = projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF}, 5000);
    const QString path = save("p.ini", {slow, kPowerOn});
    const auto run = clitest::interruptWhen(
        {"project", "run", path, "--port", QString::fromStdString(sim.device()), "--loops", "3",
         "--junit", file("p.xml"), "--csv", file("p.csv")},
        [&] { return sim.traceHas("81 01 04 00 02 FF"); });
    EXPECT_EQ(run.status, 2);
    const std::string junit = text("p.xml");
    EXPECT_NE(junit.find("<property name=\"state\" value=\"stopped\"/>"), std::string::npos)
        << junit;
    // Only the loop that had begun is counted: its two commands, one an error and one skipped, and
    // not the 3 x 2 = 6 of all the loops. A stop is an error here and not a failure, because no
    // verdict was reached.
    EXPECT_NE(junit.find("<testsuites tests=\"2\" failures=\"0\" errors=\"1\""), std::string::npos)
        << junit;
    EXPECT_NE(junit.find("<error message=\"stopped before its replies were judged (interrupted)\" "
                         "type=\"stopped\""),
              std::string::npos);
    EXPECT_NE(junit.find("<skipped message=\"not run: the run was stopped\"/>"), std::string::npos);
    EXPECT_EQ(support::junitProblemsWhereCheckable(junit), "");
    const std::string csv = text("p.csv");
    EXPECT_EQ(clitest::occurrences(csv, ",stopped,"), 1u) << csv;
    EXPECT_EQ(csv.find(",passed,"), std::string::npos) << csv;
}

TEST_F(CliProject, OverQuelvaneSimOnAPtyTheFramesGoOnTheLine) {
    SimProcess sim({"--cameras", "2"});
    ASSERT_FALSE(sim.device().empty());
    const QString path = save("p.ini", {kPowerOn, kZoomTele2});
    const auto run =
        runCli({"project", "run", path, "--port", QString::fromStdString(sim.device())});
    EXPECT_EQ(run.status, 0) << run.err;
    // The simulator outlives the run, so its trace can still be read after the command line has
    // ended.
    EXPECT_TRUE(sim.traceHas("81 01 04 00 02 FF"));
    EXPECT_TRUE(sim.traceHas("82 01 04 07 02 FF"));
}

TEST_F(CliProject, BadFilesAndPortsSayWhyOnOneLineAndLeaveNoReport) {
    // Readable INI, but not a project, as its first section is another one. The file after it has
    // a project's header and no commands, so it is refused for a different reason.
    support::writeFile(file("setup.ini").toStdString(), "[Settings]\r\nBaudRate = 9600\r\n");
    support::writeFile(file("empty.ini").toStdString(),
                       "[Name]\r\nNameLen = 2\r\nProject Name = \"E\"\r\n");
    const QString good = save("p.ini", {kPowerOn});
    struct Case {
        QStringList args;
        std::string err;
    };
    const std::string missing = file("missing.ini").toStdString();
    const Case cases[] = {
        {{"project", "run", file("missing.ini"), "--simulate", "1"},
         "quelvane-cli project run: cannot read " + missing + ": No such file or directory\n"},
        {{"project", "run", file("setup.ini"), "--simulate", "1"},
         "quelvane-cli project run: " + file("setup.ini").toStdString() +
             " is not a command project (its first section is not [Name])\n"},
        {{"project", "run", file("empty.ini"), "--simulate", "1"},
         "quelvane-cli project run: " + file("empty.ini").toStdString() + " holds no commands\n"},
        {{"project", "run", good, "--port", "/dev/quelvane-none"},
         "quelvane-cli project run: cannot open /dev/quelvane-none: No such file or directory\n"},
        {{"project", "run", good},
         "quelvane-cli project run: give --port DEVICE or --simulate N\n"},
        {{"project", "list", good, "--simulate", "1"},
         "quelvane-cli project: give 'project run FILE'\n"},
    };
    for (const Case &c : cases) {
        // Each case asks for a report, so that its absence below means something; all use the same
        // r.xml, which must therefore still be absent after every case.
        const auto run = runCli(c.args + QStringList{"--junit", file("r.xml")});
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(exists("r.xml")) << c.args.join(' ').toStdString();
    }
}

TEST_F(CliProject, SigintStopsTheRunWithTheCommandsRunSoFarReported) {
    SimProcess sim({"--cameras", "1"});
    ASSERT_FALSE(sim.device().empty());
    const QString path =
        save("p.ini", {projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF}, 200)});
    // With --loops 0 the run goes on until it is stopped, so the signal cannot come after a normal
    // end, however late the trace is seen.
    const auto run = clitest::interruptWhen(
        {"project", "run", path, "--port", QString::fromStdString(sim.device()), "--loops", "0",
         "--junit", file("p.xml")},
        [&] { return sim.traceHas("81 01 04 00 02 FF"); });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quelvane-cli project run: interrupted; the results so far are written\n");
    EXPECT_NE(run.out.find("run\tstopped\t"), std::string::npos) << run.out;
    // Without a fixed number of loops the case has no "loop N: " prefix, unlike the run of three
    // loops above.
    EXPECT_NE(text("p.xml").find("<testcase name=\"1 Power on\""), std::string::npos)
        << text("p.xml");
}

TEST_F(CliProject, LineLostEndsALoopingRunWithStatus2AndTheLineNamed) {
    SimProcess sim({"--cameras", "1"});
    ASSERT_FALSE(sim.device().empty());
    const QString device = QString::fromStdString(sim.device());
    const QString path =
        save("p.ini", {projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF}, 100)});
    // The callback returns nothing, so its result is kept here and asserted after the run; an
    // ASSERT inside it would leave only the callback.
    bool killed = false;
    // Ended within a second of the loss, with time for the program to tell and write.
    const auto run = clitest::runCliWhile(
        {"project", "run", path, "--port", device, "--loops", "0", "--junit", file("p.xml")},
        [&](qint64) {
            killed = sim.traceHas("81 01 04 00 02 FF");
            // The simulator is killed after the wait for a frame, so that the line is open and in
            // use by then. The 2500 ms limit starts when this callback returns, which makes it
            // count from the loss; a program still running at its end is killed and has status -1.
            sim.kill();
        },
        2500);
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("quelvane-cli project run: the line was lost ("), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("run\tstopped\t"), std::string::npos) << run.out;
    EXPECT_TRUE(exists("p.xml"));
}

TEST(CliProjectHelp, HelpNamesTheRunAndItsOptions) {
    const auto run = runCli({"project", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: quelvane-cli project run FILE ", 0), 0u);
    // The last three are fields stored with each command in the project file, not options; the
    // help has to name them as well.
    for (const char *option : {"--loops N", "--junit FILE", "--csv FILE", "--virtual-time", "Wait",
                               "Repeat", "GetResponse"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}
