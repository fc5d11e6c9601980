// The recorded runs of the focus run-in and the iris sweep against the simulated camera chain
// on a real pseudo-terminal, in real time (the sweep's half-second pauses shortened): each
// run lands in the results store under its kind with the camera's counts, a camera fault
// shows in its own counter and verdict, and the reports are written at the run's end.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/quelvane.h"
#include "app/session.h"
#include "app/simulation.h"
#include "burnin/focus_runin.h"
#include "burnin/iris_test.h"
#include "burnin/panel_runs.h"
#include "burnin/runin_recording.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "resources/iris_panel.h"
#include "resources/panel_ids.h"
#include "results/recorder.h"
#include "results/store.h"
#include "tests/app/window_warning.h"
#include "tests/burnin/burnin_fixture.h"
#include "tests/support/app_fixture.h"

namespace {

using results::Counters;
using results::RunState;

constexpr int kCommandsPerFocusCycle = 7;  // three near/far pairs and the position
// The eighth tick sends no command; it takes the cycle off the counter, and in the last cycle it
// ends the run.
constexpr int kTicksPerFocusCycle = 8;

// Each test has its own simulated chain and results file, and works in a fixed order: start() with
// the faults already set, then the run, then the store. A run is read from two sides, the tally
// still held after its end and the copy in the store, so a count lost between them shows.
class PanelRuns : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        burnin::resetPanelRuns();
        burnin::setResultsLocation(workDir_ + "/results.sqlite");
        Event_Idx = 1;
        FocusCount = 0;
        StopIrisTest = 0;
        focus_ = panel(PANEL_FOCUS);
        iris_ = panel(PANEL_IRIS);
        // The focus run-in's ticks are given by hand.
        SetCtrlAttribute(focus_, FOCUS_RUNIN_TIMER, ATTR_INTERVAL, 3600 * 1000);
    }
    void TearDown() override {
        // Runs are dropped before the results location is taken away and before the application
        // goes. The chain is stopped last, so the far end of the port outlasts the application's
        // tear-down.
        burnin::resetPanelRuns();
        burnin::setResultsLocation("");
        AppFixture::TearDown();
        stopSimulatedChain();
    }
    // An empty return from the chain means that it did not start, with the reason in error. The
    // port is opened only once the chain is there to answer.
    void start(const sim::ChainConfig &config) {
        std::string error;
        ASSERT_FALSE(startSimulatedChain(config, error).empty()) << error;
        // Each pause lasts a hundredth of its time: the sweep's 0.5 s becomes 5 ms.
        platform::setDelayHandler([](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 100));
        });
        connect();
    }
    const results::Tally &camera(burnin::PanelTest test) const {
        return burnin::lastPanelRun(test)->tallies().at(0);
    }
    // Ticks of the focus run-in; before the next tick, `replies` messages a command are let
    // come from the camera, as the timer's second between ticks would.
    void focusTicks(int ticks, int replies) {
        // Starts from 0 in each call, while the run's sent count covers the whole run, so the two
        // match only when one call gives all of the run's ticks. With 2 replies a command, the
        // third tick waits for 3 * 2 = 6 messages.
        std::int64_t heard = 0;
        const int id = session().feed.subscribe([&](const feed::Record &r) {
            if (r.direction == visca::Direction::FromCamera) ++heard;
        });
        for (int i = 0; i < ticks; ++i) {
            CB_RunInTimer(focus_, FOCUS_RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
            // Looked up again after each tick, because a tick can end the run. The tick that does
            // so is not waited on, which fits, as it sent no command.
            burnin::RunInRun *run = burnin::activePanelRun(burnin::PanelTest::FocusRunIn);
            if (replies == 0 || !run) continue;
            const Counters &c = run->tallies().at(0).counters();
            EXPECT_TRUE(waitFor([&] { return heard >= replies * c.sent; })) << log();
        }
        // The subscriber refers to the local count, so it must be gone before this function
        // returns.
        session().feed.unsubscribe(id);
    }
    // Gives exactly the ticks the counter needs to reach 0, for example 2 * 8 = 16 for two cycles;
    // one fewer would leave the run active and fail the last check.
    void runFocus(int cycles, int replies) {
        SetCtrlVal(focus_, FOCUS_RUNIN_CYCLES, cycles);
        operate(focus_, FOCUS_RUNIN, 1);
        ASSERT_NE(burnin::activePanelRun(burnin::PanelTest::FocusRunIn), nullptr);
        focusTicks(cycles * kTicksPerFocusCycle, replies);
        EXPECT_EQ(burnin::activePanelRun(burnin::PanelTest::FocusRunIn), nullptr)
            << "the run ends when the counter runs out";
    }
    // A sweep stopped after its first value: 0 and 256 up, 1023 down, two writes each.
    void runStoppedSweep() {
        // The stop arrives during the value 0. The next value, 256, still goes before the flag
        // ends the upward ramp, and 1023 is then the only value on the way down.
        burnin_test::atEventProcessing(
            1, [this] { IRIS_TEST_STOP(iris_, IRIS_STOP, EVENT_COMMIT, nullptr, 0, 0); });
        commit(iris_, IRIS_START);
    }
    // The run as the store holds it, once the recorder has written it.
    std::optional<results::StoredRun> stored(burnin::PanelTest test) {
        // The recorder may still be writing when a run ends, so the file is read only after the
        // flush. A store opened afresh shows what was saved, not the run held in memory.
        EXPECT_TRUE(burnin::recorder().flush(20000)) << burnin::recorder().lastWarning();
        results::Store store(burnin::resultsLocation());
        EXPECT_TRUE(store.ok()) << store.error();
        return store.loadRun(burnin::lastPanelRun(test)->storeId());
    }

    int focus_ = 0;
    int iris_ = 0;
};

// Completions are left out of the sum: a command that completes has normally been acknowledged too
// and would count twice. The result should equal the number sent.
std::int64_t outcomes(const Counters &c) {
    std::int64_t errors = 0;
    for (const auto &[code, count] : c.errorsByCode)
        errors += count;
    return c.ackInTime + c.timeouts + c.wrongAddress + c.missingAck + c.garbage + errors;
}

std::string text(int panel, int control) {
    std::string value;
    GetCtrlVal(panel, control, value);
    return value;
}

std::string fileText(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report files a run wrote, by extension.
std::vector<std::filesystem::path> reports(const std::string &stemStart) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // The folder is relative to the working directory. With the error code, a missing folder gives
    // an empty list instead of an exception.
    for (const auto &entry : std::filesystem::directory_iterator("runin-reports", ec))
        if (entry.path().filename().string().starts_with(stemStart)) found.push_back(entry.path());
    // A directory is listed in no fixed order; sorted, the .csv comes first and the .xml last, as
    // the tests index them.
    std::sort(found.begin(), found.end());
    return found;
}

// Each command is answered by two messages, an acknowledge and a completion, so 2 cycles of 7
// commands give 14 of each.
TEST_F(PanelRuns, FocusRunInLandsInTheStoreWithItsKindCyclesAndCounts) {
    start(sim::ChainConfig{});
    runFocus(2, 2);
    const burnin::RunInRun &run = *burnin::lastPanelRun(burnin::PanelTest::FocusRunIn);
    EXPECT_EQ(run.info().state, RunState::Finished);
    EXPECT_EQ(run.cycles(), 2);
    const results::Tally &t = camera(burnin::PanelTest::FocusRunIn);
    EXPECT_EQ(t.unit().address, 1);
    EXPECT_EQ(t.counters().sent, 2 * kCommandsPerFocusCycle);
    EXPECT_EQ(t.counters().ackInTime, t.counters().sent);
    EXPECT_EQ(t.counters().completed, t.counters().sent);
    EXPECT_EQ(t.ackLatency().count(), t.counters().sent);
    EXPECT_FALSE(t.failed());
    EXPECT_EQ(text(focus_, FOCUS_RUNIN_RESULT), "finished, 2 cycles, passed");
    EXPECT_EQ(text(focus_, FOCUS_RUNIN_COUNTS), "14 sent, 14 ack, 0 time-outs, 0 errors");

    const auto kept = stored(burnin::PanelTest::FocusRunIn);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->info.kind, "focus run-in");
    EXPECT_EQ(kept->info.state, RunState::Finished);
    EXPECT_EQ(kept->info.endCondition, "2 cycles");
    EXPECT_EQ(kept->info.cycles, 2);
    ASSERT_EQ(kept->cameras.size(), 1u);
    EXPECT_EQ(kept->cameras[0].counters().sent, t.counters().sent);
    EXPECT_EQ(kept->cameras[0].counters().ackInTime, t.counters().ackInTime);
    EXPECT_EQ(kept->cameras[0].counters().completed, t.counters().completed);

    const auto files = reports("focus-run-in-");
    ASSERT_EQ(files.size(), 3u) << "the reports of the run's end";
    EXPECT_NE(burnin::panelReportsWritten(burnin::PanelTest::FocusRunIn).find(files[2].string()),
              std::string::npos)
        << burnin::panelReportsWritten(burnin::PanelTest::FocusRunIn);
    EXPECT_EQ(files[0].extension(), ".csv");
    EXPECT_EQ(files[2].extension(), ".xml");
    const std::string junit = fileText(files[2]);
    EXPECT_NE(junit.find("classname=\"focus run-in\""), std::string::npos) << junit;
    EXPECT_EQ(junit.find("<failure"), std::string::npos) << junit;
}

TEST_F(PanelRuns, FocusRunInSwitchedOffEndsItsRunStopped) {
    start(sim::ChainConfig{});
    SetCtrlVal(focus_, FOCUS_RUNIN_CYCLES, 5);
    operate(focus_, FOCUS_RUNIN, 1);
    focusTicks(3, 2);
    EXPECT_EQ(text(focus_, FOCUS_RUNIN_RESULT), "running, 0 cycles, passed");
    // As the third tick left it: its command sent, the answer still to come.
    EXPECT_EQ(text(focus_, FOCUS_RUNIN_COUNTS), "3 sent, 2 ack, 0 time-outs, 0 errors")
        << "the lines follow the run while it goes";
    operate(focus_, FOCUS_RUNIN, 0);
    ASSERT_EQ(burnin::activePanelRun(burnin::PanelTest::FocusRunIn), nullptr);
    const auto kept = stored(burnin::PanelTest::FocusRunIn);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->info.state, RunState::Stopped);
    // The end the run was started with, not the one it reached.
    EXPECT_EQ(kept->info.endCondition, "5 cycles");
    EXPECT_EQ(kept->cameras.at(0).counters().sent, 3);
    // This is 3 where the panel's line showed 2, because focusTicks waited for the sixth message
    // after that line was written.
    EXPECT_EQ(kept->cameras.at(0).counters().ackInTime, 3);
}

TEST_F(PanelRuns, ReportsThatCannotBeWrittenAreWarnedOfAndTheRunIsKept) {
    std::ofstream("runin-reports") << "a file where the reports' folder would go\n";
    start(sim::ChainConfig{});
    runFocus(1, 2);
    const std::string written = burnin::panelReportsWritten(burnin::PanelTest::FocusRunIn);
    // Tests the beginning only; whatever reason follows the folder's name is left open.
    EXPECT_EQ(written.rfind("not written: cannot make the folder runin-reports", 0), 0u) << written;
    EXPECT_EQ(support::windowWarning("focus run-in reports"), "focus run-in reports " + written);
    const auto kept = stored(burnin::PanelTest::FocusRunIn);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->cameras.at(0).counters().sent, kCommandsPerFocusCycle);

    // With the name free again the second run can make the folder. The 3 files found are its own,
    // as the first run wrote none.
    std::filesystem::remove("runin-reports");
    runFocus(1, 2);
    EXPECT_EQ(support::windowWarning("focus run-in reports"), "") << "written again";
    EXPECT_EQ(reports("focus-run-in-").size(), 3u);
}

// A row sets at most one fault, names the counter in which all 7 commands must land, and gives the
// number of messages focusTicks waits for: 0 from a silent camera, 1 where only the completion
// gets through, 2 otherwise.
struct FaultCase {
    const char *name;
    void (*give)(sim::CameraFault &fault);
    std::int64_t Counters::*counter;  // the counter that holds every command
    int replies;                      // the messages each command gets back
    bool fails;
};

// clang-format off
const FaultCase kFaults[] = {
    {"SoundCameraIsAcknowledgedAndPasses",
     [](sim::CameraFault &) {},                            &Counters::ackInTime,  2, false},
    {"SilentCameraTimesOutAndFails",
     [](sim::CameraFault &f) { f.silent = true; },         &Counters::timeouts,   0, true},
    {"DroppedAcknowledgesAreMissingAcks",
     [](sim::CameraFault &f) { f.dropProbability = 1.0; }, &Counters::missingAck, 1, true},
    {"StrayBytesAreGarbage",
     [](sim::CameraFault &f) { f.garbage = true; },        &Counters::garbage,    2, true},
};
// clang-format on

class FocusRunInFault : public PanelRuns, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FocusRunInFault, ShowsInItsCounterAndVerdict) {
    const FaultCase &fault = GetParam();
    sim::ChainConfig config;
    // Index 0 is the chain's first camera. The fault must be in the configuration before start()
    // hands it to the chain.
    fault.give(config.faults[0]);
    start(config);
    runFocus(1, fault.replies);
    const Counters &c = camera(burnin::PanelTest::FocusRunIn).counters();
    EXPECT_EQ(c.sent, kCommandsPerFocusCycle);
    EXPECT_EQ(c.*fault.counter, c.sent)
        << fault.name << ": acknowledged " << c.ackInTime << ", time-outs " << c.timeouts
        << ", acknowledges missing " << c.missingAck << ", garbage " << c.garbage;
    // The row's counter already equals the number sent, so this holds only if the other outcomes
    // are 0 and no command is counted under two headings.
    EXPECT_EQ(outcomes(c), c.sent) << "each command has one outcome";
    EXPECT_EQ(camera(burnin::PanelTest::FocusRunIn).failed(), fault.fails);
    const auto kept = stored(burnin::PanelTest::FocusRunIn);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->cameras.size(), 1u);
    EXPECT_EQ(kept->cameras[0].counters().*fault.counter, c.sent);
    EXPECT_EQ(kept->cameras[0].failed(), fault.fails);
}

INSTANTIATE_TEST_SUITE_P(Faults, FocusRunInFault, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

// A stopped sweep still comes down, so its 3 values of 2 writes give 6 commands and count as 1
// cycle. How many are acknowledged in time is not fixed here; only the sums must agree.
TEST_F(PanelRuns, IrisSweepLandsInTheStoreWithEachValuesWrites) {
    start(sim::ChainConfig{});
    runStoppedSweep();
    const burnin::RunInRun &run = *burnin::lastPanelRun(burnin::PanelTest::IrisSweep);
    EXPECT_EQ(run.info().state, RunState::Stopped);
    EXPECT_EQ(run.cycles(), 1);
    const Counters &c = camera(burnin::PanelTest::IrisSweep).counters();
    EXPECT_EQ(c.sent, 6);
    EXPECT_EQ(outcomes(c), c.sent) << "each write has one outcome";

    const auto kept = stored(burnin::PanelTest::IrisSweep);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->info.kind, "iris sweep");
    EXPECT_EQ(kept->info.endCondition, "100 cycles");
    EXPECT_EQ(kept->info.state, RunState::Stopped);
    ASSERT_EQ(kept->cameras.size(), 1u);
    EXPECT_EQ(kept->cameras[0].counters().sent, 6);
    ASSERT_EQ(kept->info.steps.size(), 3u);
    const std::int64_t values[] = {0, 256, 1023};
    std::int64_t acknowledged = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const results::StepResult &s = kept->info.steps[i];
        EXPECT_EQ(s.value, values[i]);
        EXPECT_EQ(s.position, 0);
        EXPECT_EQ(s.sent, 2) << "the upper and the lower byte";
        EXPECT_EQ(s.ackInTime + s.failures, s.sent);
        acknowledged += s.ackInTime;
    }
    EXPECT_EQ(acknowledged, c.ackInTime);
    EXPECT_EQ(reports("iris-sweep-").size(), 3u);
}

// With no answers every write times out, 6 in all and 2 for each value. The panel counts time-outs
// apart from errors, so it shows 0 errors beside a failed verdict.
TEST_F(PanelRuns, IrisSweepToASilentCameraTimesOutAtEveryWriteAndFails) {
    sim::ChainConfig config;
    config.faults[0].silent = true;
    start(config);
    runStoppedSweep();
    const results::Tally &t = camera(burnin::PanelTest::IrisSweep);
    EXPECT_EQ(t.counters().sent, 6);
    EXPECT_EQ(t.counters().timeouts, 6);
    EXPECT_TRUE(t.failed());
    EXPECT_EQ(text(iris_, IRIS_RESULT), "stopped, 1 cycle, FAILED");
    EXPECT_EQ(text(iris_, IRIS_COUNTS), "6 sent, 0 ack, 6 time-outs, 0 errors");
    ASSERT_TRUE(t.firstFailure().has_value());
    // Its first time-out came with six writes sent: above the rules' 0 per 1,000.
    EXPECT_EQ(t.firstFailure()->record.rfind("1 time-out in 6 commands sent, more than the 0 per "
                                             "1,000 commands the rules allow; sent 81 99 AB 00 05 "
                                             "0C 02 00 00 FF; nothing",
                                             0),
              0u)
        << t.firstFailure()->record;
    const auto kept = stored(burnin::PanelTest::IrisSweep);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->cameras.at(0).counters().timeouts, 6);
    EXPECT_TRUE(kept->cameras.at(0).failed());
    for (const results::StepResult &s : kept->info.steps)
        EXPECT_EQ(s.failures, s.sent) << "value " << s.value;
}

}  // namespace
