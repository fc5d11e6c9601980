// quelvane-cli run-in as a process: the run-in over the in-process chain on a virtual clock
// and over quelvane-sim on a pseudo-terminal, its reports and its store, a failing camera's
// verdict, an interrupted run, and the errors that stop it before it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include <QDeadlineTimer>
#include <QThread>

#include "cli_process.h"
#include "results/store.h"
#include "tests/support/app_fixture.h"

using clitest::runCli;
using clitest::SimProcess;

namespace {

class CliRunIn : public clitest::CliFiles {
protected:
    // Waits (bounded) until the store at `name` holds a run.
    bool runBegun(const char *name) const { return clitest::storeHoldsARun(file(name)); }
    // The one run the store at `name` holds.
    results::StoredRun storedRun(const char *name) const {
        results::Store store(file(name).toStdString());
        EXPECT_TRUE(store.ok()) << store.error();
        const std::vector<results::RunInfo> runs = store.listRuns();
        EXPECT_EQ(runs.size(), 1u);
        if (runs.empty()) return {};
        return store.loadRun(runs[0].id).value_or(results::StoredRun{});
    }
};

// Each camera's row of a CSV report: outcome, version, ID and its counts of sent commands,
// acknowledges in time, time-outs, errors and wrong addresses.
std::vector<std::vector<std::string>> csvCounts(const std::string &csv) {
    constexpr std::size_t kColumns[] = {2, 5, 6, 7, 8, 10, 11, 12};
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        std::vector<std::string> row;
        for (std::size_t column : kColumns)
            row.push_back(column < cells.size() ? cells[column] : "");
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(CliRunIn, ThreeSimulatedCamerasPassInVirtualTimeWithACaseEachAndTheRunStored) {
    const auto run = runCli({"run-in", "--simulate", "3", "--virtual-time", "--cycles", "3",
                             "--junit", file("runin.xml"), "--csv", file("runin.csv"), "--results",
                             file("results.sqlite")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Start step, five ticks to the centre, then 14 ticks a cycle: 48 s on the run's clock.
    EXPECT_EQ(run.outLines(),
              (std::vector<std::string>{
                  "camera 1 on simulated chain\tpass\t", "camera 2 on simulated chain\tpass\t",
                  "camera 3 on simulated chain\tpass\t", "run\tfinished\t3 cycles\t0:00:48"}));
    const std::string junit = text("runin.xml");
    EXPECT_NE(junit.find("<testsuites tests=\"3\" failures=\"0\""), std::string::npos) << junit;
    EXPECT_EQ(clitest::occurrences(junit, "<testcase "), 3u);
    EXPECT_NE(junit.find("<property name=\"cycles\" value=\"3\"/>"), std::string::npos);
    // Six position steps a cycle after the move to the centre: 1 + 3 x 6 commands a camera.
    EXPECT_EQ(clitest::occurrences(junit, "\nsent: 19\n"), 3u) << junit;
    EXPECT_EQ(clitest::occurrences(junit, "\nack in time: 19\n"), 3u);
    EXPECT_EQ(clitest::occurrences(text("runin.csv"), "\n"), 4u);

    const results::StoredRun stored = storedRun("results.sqlite");
    EXPECT_EQ(stored.info.kind, "run-in");
    EXPECT_EQ(stored.info.state, results::RunState::Finished);
    EXPECT_EQ(stored.info.cycles, 3);
    EXPECT_EQ(stored.info.endCondition, "3 cycles");
    ASSERT_EQ(stored.cameras.size(), 3u);
    EXPECT_FALSE(stored.cameras[2].unit().version.empty());
}

TEST_F(CliRunIn, SilentCameraFailsWithStatusOneAndItsTimeOutsInTheReport) {
    const auto run = runCli({"run-in", "--simulate", "3", "--fault", "2:silent", "--virtual-time",
                             "--duration", "2m", "--junit", file("runin.xml")});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "camera 1 on simulated chain\tpass\t");
    // It answered neither identity inquiry: that fails it first, at the start.
    EXPECT_EQ(lines[1],
              "camera 2 on simulated chain\tfail\tno identity at 0:00:00: did not answer its "
              "version and camera-ID inquiries");
    EXPECT_EQ(lines[2], "camera 3 on simulated chain\tpass\t");
    const std::string junit = text("runin.xml");
    EXPECT_NE(junit.find("time-out: sent 82 01 06 02 12 12 00 00 00 00 00 00 00 00 FF"),
              std::string::npos);
    EXPECT_NE(junit.find("tests=\"3\" failures=\"1\""), std::string::npos) << junit;
    EXPECT_EQ(clitest::occurrences(junit, "<failure "), 1u);
    EXPECT_NE(junit.find("nothing within the reply budget"), std::string::npos);
}

TEST_F(CliRunIn, CycleOverQuelvaneSimOnAPtySendsTheRunInFramesInTheirOrder) {
    SimProcess sim({"--cameras", "2"});
    ASSERT_FALSE(sim.device().empty());
    const auto run = runCli({"run-in", "--port", QString::fromStdString(sim.device()), "--cycles",
                             "1", "--csv", file("runin.csv")},
                            120000);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.outLines().back(), "run\tfinished\t1 cycle\t0:00:20");
    // The check, the identities, then each step's position to camera 1 and then camera 2.
    for (const char *frame : {"88 30 01 FF", "81 09 00 02 FF", "82 09 04 22 FF",
                              "81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF",
                              "82 01 06 02 12 12 00 00 00 00 00 00 00 00 FF",
                              "81 01 06 02 12 12 0F 0D 04 0B 00 00 0F 0F FF",
                              "82 01 06 02 12 12 00 02 0B 05 0F 0F 0A 0C FF"})
        EXPECT_TRUE(sim.traceHas(frame, 5000)) << frame;
    // The same cycle on the virtual clock counts the same for each camera.
    const auto virtualRun = runCli({"run-in", "--simulate", "2", "--virtual-time", "--cycles", "1",
                                    "--csv", file("virtual.csv")});
    ASSERT_EQ(virtualRun.status, 0) << virtualRun.err;
    const auto real = csvCounts(text("runin.csv")), virtualCounts = csvCounts(text("virtual.csv"));
    ASSERT_EQ(real.size(), 2u);
    EXPECT_EQ(real, virtualCounts);
    EXPECT_EQ(real[0][4], "7");  // sent: the centre, then the six positions of the cycle
}

// A serial chain of two on a pseudo-terminal and two network cameras (UDP and TCP) in one
// run: each line is checked and asked on its own, every camera moves through the cycle and is
// judged on its own link's replies (the network cameras answer to address 1, as camera 1 of
// the chain does), and the chain is sent only its own cameras' frames.
TEST_F(CliRunIn, SerialChainAndNetworkCamerasRunTogetherEachJudgedOnItsOwnLink) {
    SimProcess serial({"--cameras", "2"});
    SimProcess udp({"--udp", "127.0.0.1:0"});
    SimProcess tcp({"--tcp", "127.0.0.1:0"});
    for (const SimProcess *sim : {&serial, &udp, &tcp})
        ASSERT_FALSE(sim->device().empty());
    const auto run =
        runCli({"run-in", "--port", QString::fromStdString(serial.device()), "--port",
                QString::fromStdString(udp.device()), "--port",
                QString::fromStdString(tcp.device()), "--cycles", "1", "--csv", file("runin.csv"),
                "--junit", file("runin.xml"), "--results", file("results.sqlite")},
               120000);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0], "camera 1 on " + serial.device() + "\tpass\t");
    EXPECT_EQ(lines[1], "camera 2 on " + serial.device() + "\tpass\t");
    EXPECT_EQ(lines[2], "camera 1 on " + udp.device() + "\tpass\t");
    EXPECT_EQ(lines[3], "camera 1 on " + tcp.device() + "\tpass\t");
    EXPECT_EQ(lines[4].rfind("run\tfinished\t1 cycle\t", 0), 0u) << lines[4];
    // Every camera: the centre and the six positions sent, each acknowledged in time.
    const auto counts = csvCounts(text("runin.csv"));
    ASSERT_EQ(counts.size(), 4u);
    for (const auto &row : counts) {
        EXPECT_EQ(row[0], "passed");
        EXPECT_EQ(row[3], "7");  // sent
        EXPECT_EQ(row[4], "7");  // acknowledged in time
        EXPECT_EQ(row[5], "0");  // time-outs
    }
    EXPECT_EQ(clitest::occurrences(text("runin.xml"), "<testcase "), 4u);
    const results::StoredRun stored = storedRun("results.sqlite");
    ASSERT_EQ(stored.cameras.size(), 4u);
    EXPECT_EQ(stored.cameras[2].unit().link, udp.device());
    EXPECT_EQ(stored.cameras[3].unit().link, tcp.device());
    EXPECT_EQ(stored.info.state, results::RunState::Finished);
    // The chain saw its own cameras' positions; no frame for a network camera reached it
    // (they would be a third camera 1 frame and make the chain's count of 81 frames grow).
    EXPECT_TRUE(serial.traceHas("82 01 06 02 12 12 00 02 0B 05 0F 0F 0A 0C FF", 5000));
}

// A line of the several named that cannot run: its device is named, and nothing is written.
TEST_F(CliRunIn, ALineOfSeveralThatCannotRunIsNamed) {
    SimProcess serial({"--cameras", "1"});
    ASSERT_FALSE(serial.device().empty());
    const QString chain = QString::fromStdString(serial.device());
    struct Case {
        QStringList ports;
        std::string err;
    };
    const Case cases[] = {
        {{"--port", chain, "--port", "udp:127.0.0.1:9"},
         "quelvane-cli run-in: udp:127.0.0.1:9: no camera answered the device check\n"},
        {{"--port", chain, "--port", chain},
         "quelvane-cli run-in: --port " + serial.device() + " is given twice\n"},
        {{"--port", chain, "--port", "tcp:127.0.0.1"},
         "quelvane-cli run-in: cannot open tcp:127.0.0.1: "},
    };
    for (const Case &c : cases) {
        const auto run = runCli(QStringList{"run-in"} + c.ports +
                                QStringList{"--cycles", "1", "--junit", file("r.xml")});
        EXPECT_EQ(run.status, 2) << c.ports.join(' ').toStdString();
        // The line's own notices (a message sent once more) may come before.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_FALSE(exists("r.xml"));
    }
}

TEST_F(CliRunIn, SigintStopsTheRunWithItsPartialResultsWrittenAndStatusTwo) {
    SimProcess sim({"--cameras", "2"});
    ASSERT_FALSE(sim.device().empty());
    const auto run = clitest::interruptWhen(
        {"run-in", "--port", QString::fromStdString(sim.device()), "--duration", "72h", "--junit",
         file("runin.xml"), "--results", file("results.sqlite")},
        [&] { return sim.traceHas("82 01 06 02 12 12 00 00 00 00 00 00 00 00 FF"); });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quelvane-cli run-in: interrupted; the results so far are written\n");
    EXPECT_NE(run.out.find("run\tstopped\t0 cycles\t"), std::string::npos) << run.out;
    const std::string junit = text("runin.xml");
    EXPECT_NE(junit.find("<property name=\"state\" value=\"stopped\"/>"), std::string::npos)
        << junit;
    EXPECT_EQ(clitest::occurrences(junit, "<testcase "), 2u);
    const results::StoredRun stored = storedRun("results.sqlite");
    EXPECT_EQ(stored.info.state, results::RunState::Stopped);
    EXPECT_FALSE(stored.info.ended.empty());
}

TEST_F(CliRunIn, SigintEndsAVirtualTimeRunPromptlyAsStopped) {
    // A year of seven cameras on the virtual clock: minutes of work, interrupted once the run
    // is in the store.
    const auto run =
        clitest::interruptWhen({"run-in", "--simulate", "7", "--virtual-time", "--duration", "366d",
                                "--junit", file("runin.xml"), "--results", file("results.sqlite")},
                               [&] { return runBegun("results.sqlite"); });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quelvane-cli run-in: interrupted; the results so far are written\n");
    EXPECT_NE(text("runin.xml").find("<property name=\"state\" value=\"stopped\"/>"),
              std::string::npos);
    EXPECT_EQ(storedRun("results.sqlite").info.state, results::RunState::Stopped);
}

TEST_F(CliRunIn, LostLineEndsTheRunStoppedWithItsResultsWrittenAndStatusTwo) {
    std::optional<SimProcess> sim(std::in_place, QStringList{"--cameras", "1"});
    ASSERT_FALSE(sim->device().empty());
    QProcess cli;
    cli.start(QUELVANE_CLI_BINARY, {"run-in", "--port", QString::fromStdString(sim->device()),
                                    "--duration", "72h", "--junit", file("runin.xml")});
    ASSERT_TRUE(sim->traceHas("81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF"));
    sim.reset();  // the chain goes away, as an unplugged adapter does
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 2);
    const std::string err = cli.readAllStandardError().toStdString();
    EXPECT_EQ(err.rfind("quelvane-cli run-in: the line was lost (", 0), 0u) << err;
    EXPECT_NE(err.find("); the results so far are written\n"), std::string::npos) << err;
    EXPECT_NE(text("runin.xml").find("<property name=\"state\" value=\"stopped\"/>"),
              std::string::npos);
}

TEST_F(CliRunIn, ErrorsBeforeTheRunSayWhyOnOneLineAndWriteNoReport) {
    support::PtyPair nobody;  // a line no camera answers on
    struct Case {
        QStringList args;
        std::string err;
    };
    const Case cases[] = {
        {{"--simulate", "2"}, "quelvane-cli run-in: give --duration TIME or --cycles N\n"},
        {{"--simulate", "2", "--cycles", "1", "--duration", "1h"},
         "quelvane-cli run-in: give --duration TIME or --cycles N\n"},
        {{"--port", "/dev/null", "--cycles", "1", "--virtual-time"},
         "quelvane-cli run-in: --virtual-time needs --simulate N (see 'quelvane-cli run-in "
         "--help')\n"},
        {{"--simulate", "2", "--duration", "72x"},
         "quelvane-cli run-in: bad value '72x' for --duration (see 'quelvane-cli run-in "
         "--help')\n"},
        {{"--simulate", "2", "--cycles", "1", "--fail-error", "maybe"},
         "quelvane-cli run-in: bad value 'maybe' for --fail-error (see 'quelvane-cli run-in "
         "--help')\n"},
        {{"--port", "/dev/quelvane-none", "--cycles", "1"},
         "quelvane-cli run-in: cannot open /dev/quelvane-none: No such file or directory\n"},
        {{"--port", QString::fromStdString(nobody.slavePath()), "--cycles", "1"},
         "quelvane-cli run-in: no camera answered the device check\n"},
    };
    for (const Case &c : cases) {
        const auto run =
            runCli(QStringList{"run-in"} + c.args + QStringList{"--junit", file("r.xml")});
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(exists("r.xml")) << c.args.join(' ').toStdString();
    }
}

TEST_F(CliRunIn, ResultsStoreThatCannotBeOpenedStopsTheRunBeforeItStarts) {
    const auto run =
        runCli({"run-in", "--simulate", "1", "--virtual-time", "--cycles", "1", "--results",
                file("no-such-folder/results.sqlite"), "--junit", file("r.xml")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("quelvane-cli run-in: cannot open results store ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_FALSE(exists("r.xml"));
}

TEST(CliRunInHelp, HelpNamesTheEndConditionsRulesAndReports) {
    const auto run = runCli({"run-in", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: quelvane-cli run-in ", 0), 0u);
    for (const char *option : {"--duration TIME", "--cycles N", "--results DB", "--junit FILE",
                               "--csv FILE", "--fail-error on|off", "--max-timeouts N",
                               "--fail-wrong on|off", "--virtual-time", "--simulate N"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run.err, "");
}
