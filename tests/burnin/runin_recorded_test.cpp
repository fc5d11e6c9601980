// Recorded runs of the multi-machine run-in against the built-in camera chain in virtual
// time: Start checks the devices and names each camera, every command's outcome is counted
// per camera, each camera fault shows in its own counter and verdict, and the run ends at
// its end condition.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/app.h"
#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_recording.h"
#include "burnin/runin_report.h"
#include "burnin/runin_table.h"
#include "burnin/virtual_chain.h"
#include "platform/row_source.h"
#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"
#include "tests/burnin/burnin_fixture.h"
#include "tests/burnin/recorded_fixture.h"
#include "tests/support/app_fixture.h"

namespace {

// Plays runs of the run-in against a simulated camera chain and reads their outcome from the
// tallies, the results table, the log and the report files. A typical test starts the chain, sets
// the end condition on the panel, presses Start and lets virtual time pass until no run is active.
// The last run stays readable after its end, and the checks draw on it. The fault cases play two
// such runs, one without a fault and one with, and compare them camera by camera.
constexpr int kCameras = 3;
constexpr int kFaulty = 2;  // the camera given the fault

using burnin_test::chainOf;

class RecordedRunIn : public burnin_test::RecordedFixture {
protected:
    void start(const sim::ChainConfig &config) { startChain(config); }
    void endAfterCycles(int cycles) {
        operate(runIn_, RUNIN_END, kRunInEndCycles);
        operate(runIn_, RUNIN_CYCLES, cycles);
    }
    // The amount counts in the given unit: 2 with kRunInHours is 7200 seconds of the run's own
    // clock.
    void endAfter(int amount, int unit) {
        operate(runIn_, RUNIN_END, kRunInEndDuration);
        operate(runIn_, RUNIN_DURATION, amount);
        operate(runIn_, RUNIN_DURATION_UNIT, unit);
    }
    // Start as the operator presses it; the ticks then come from the virtual clock.
    void run() {
        press(RUNIN_START);
        // Checked before waiting for the end: a Start that began nothing also leaves no active run
        // and would pass the last check.
        ASSERT_NE(burnin::activeRun(), nullptr) << log();
        runToTheEnd();
        ASSERT_EQ(burnin::activeRun(), nullptr) << "the run did not end";
    }
    // The reference points into the last run's tallies, so whatever must outlive that run has to
    // be copied, as runWith does.
    const results::Tally &camera(int address) const {
        return burnin::lastRunIn()->tallies().at(static_cast<size_t>(address - 1));
    }
};

// The counters a fault elsewhere must leave alone.
struct Outcome {
    // A copy, because the run it comes from is reset before the outcomes are compared.
    results::Counters counters;
    bool failed = false;
};

// Compares counts and the verdict only; latencies are left out.
void expectSame(const Outcome &a, const Outcome &b, int address) {
    // Adds the camera's address to each failure message below, which would otherwise name only the
    // counter.
    SCOPED_TRACE("camera " + std::to_string(address));
    EXPECT_EQ(a.counters.sent, b.counters.sent);
    EXPECT_EQ(a.counters.ackInTime, b.counters.ackInTime);
    EXPECT_EQ(a.counters.completed, b.counters.completed);
    EXPECT_EQ(a.counters.timeouts, b.counters.timeouts);
    EXPECT_EQ(a.counters.wrongAddress, b.counters.wrongAddress);
    EXPECT_EQ(a.counters.missingAck, b.counters.missingAck);
    EXPECT_EQ(a.counters.garbage, b.counters.garbage);
    EXPECT_EQ(a.counters.errorsByCode, b.counters.errorsByCode);
    EXPECT_EQ(a.failed, b.failed);
}

// One fault, with the counter and the verdict it must lead to. For example, an answer 400 ms late
// still counts in ackInTime and passes, while one 10500 ms late counts in timeouts and fails.
struct FaultCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*give)(sim::CameraFault &fault);
    // The faulty camera's counter that must hold every command sent to it.
    std::int64_t results::Counters::*counter;
    bool fails;
};

// clang-format off
const FaultCase kFaults[] = {
    {"SilentCameraTimesOut",
     [](sim::CameraFault &f) { f.silent = true; },           &results::Counters::timeouts,     true},
    {"AnswerPastTheBudgetTimesOut",
     [](sim::CameraFault &f) { f.lateMs = 10500; },          &results::Counters::timeouts,     true},
    {"DroppedAcknowledgesAreMissingAcks",
     [](sim::CameraFault &f) { f.dropProbability = 1.0; },   &results::Counters::missingAck,   true},
    {"AnotherHeaderIsWrongAddress",
     [](sim::CameraFault &f) { f.wrongAddress = 1; },        &results::Counters::wrongAddress, true},
    {"StrayBytesAreGarbage",
     [](sim::CameraFault &f) { f.garbage = true; },          &results::Counters::garbage,      true},
    {"LateAnswerWithinTheBudgetIsAcknowledged",
     [](sim::CameraFault &f) { f.lateMs = 400; },            &results::Counters::ackInTime,    false},
};
// clang-format on

class RecordedRunInFault : public RecordedRunIn, public ::testing::WithParamInterface<FaultCase> {
protected:
    // Plays one complete run of three cycles and returns the outcomes in address order, camera 1
    // at index 0. It clears up after itself because a test calls it twice.
    std::vector<Outcome> runWith(const sim::ChainConfig &config) {
        start(config);
        endAfterCycles(3);
        run();
        std::vector<Outcome> outcomes;
        for (int a = 1; a <= kCameras; ++a)
            outcomes.push_back({camera(a).counters(), camera(a).failed()});
        // Only now, with the outcomes copied, may the run be dropped. The line is then closed
        // before the chain at its far end is destroyed, and the device number returns to 0 so that
        // the next run does not begin with this one's.
        burnin::resetRunIn();
        disconnect();
        chain_.reset();
        gs32RunIn_DevNum = 0;
        return outcomes;
    }
};

TEST_P(RecordedRunInFault, ShowsInItsOwnCounterAndVerdictOnly) {
    const FaultCase &fault = GetParam();
    // The run without a fault is the measure for the other cameras, so both runs must have the
    // same chain and end condition.
    const std::vector<Outcome> clean = runWith(chainOf(kCameras));
    sim::ChainConfig config = chainOf(kCameras);
    fault.give(config.faults[kFaulty - 1]);
    const std::vector<Outcome> faulty = runWith(config);

    for (int a = 1; a <= kCameras; ++a) {
        EXPECT_FALSE(clean[static_cast<size_t>(a - 1)].failed) << "camera " << a;
        // One camera's fault may not change a single count of its neighbours, though they share
        // the line with it.
        if (a != kFaulty)
            expectSame(clean[static_cast<size_t>(a - 1)], faulty[static_cast<size_t>(a - 1)], a);
    }
    const results::Counters &c = faulty[kFaulty - 1].counters;
    // Without this, a camera that was sent nothing would pass the next check with 0 equal to 0.
    EXPECT_GT(c.sent, 0);
    // Reads the counter the case points to. Equality with sent means that every command ended in
    // this one way, not just some of them.
    EXPECT_EQ(c.*fault.counter, c.sent) << fault.name;
    EXPECT_EQ(faulty[kFaulty - 1].failed, fault.fails);
}

// Names each instance after its fault, so a failing case can be told from the test's name.
INSTANTIATE_TEST_SUITE_P(Faults, RecordedRunInFault, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordedRunIn, StartNamesEveryCameraByItsVersionAnswer) {
    start(chainOf(kCameras));
    endAfterCycles(1);
    run();
    for (int a = 1; a <= kCameras; ++a) {
        EXPECT_EQ(camera(a).unit().address, a);
        EXPECT_EQ(camera(a).unit().version, "00 20 04 0E 01 00 02") << "camera " << a;
    }
    // The inquiry itself must be in the log too, here the one to camera 1.
    EXPECT_NE(log().find("Send : 81  09  00  02  FF"), std::string::npos) << log();
}

TEST_F(RecordedRunIn, EndsAfterItsCyclesWithEveryCommandAcknowledged) {
    start(chainOf(kCameras));
    endAfterCycles(4);
    run();
    const burnin::RunInRun &r = *burnin::lastRunIn();
    EXPECT_EQ(r.cycles(), 4);
    EXPECT_EQ(r.info().state, results::RunState::Finished);
    // The centre once, then six moves a cycle, to every camera.
    for (int a = 1; a <= kCameras; ++a) {
        // With four cycles this is 1 + 6 * 4 = 25 commands for each camera.
        EXPECT_EQ(camera(a).counters().sent, 1 + 6 * 4) << "camera " << a;
        EXPECT_EQ(camera(a).counters().ackInTime, camera(a).counters().sent);
        EXPECT_EQ(camera(a).counters().completed, camera(a).counters().sent);
        EXPECT_FALSE(camera(a).failed());
    }
    // Starts as on, so a call that writes nothing cannot pass for a stopped timer.
    int timerOn = 1;
    GetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, timerOn);
    EXPECT_EQ(timerOn, 0) << "the cameras stop with the run";
}

TEST_F(RecordedRunIn, LastsItsDurationOnTheRunClockAndLogsAsInRealTime) {
    start(chainOf(kCameras));
    endAfter(2, kRunInHours);
    run();
    const burnin::RunInRun &r = *burnin::lastRunIn();
    // Two hours are 7,200,000,000 microseconds, more than 32 bits hold, hence the LL. The run may
    // not end early, and may overrun by less than two seconds, as it moves on in ticks of one
    // second.
    EXPECT_GE(r.elapsedUs(), 2LL * 3600 * 1'000'000);
    EXPECT_LT(r.elapsedUs(), 2LL * 3600 * 1'000'000 + 2'000'000);
    // One tick a second: the centre step takes five, each cycle fourteen.
    EXPECT_NEAR(static_cast<double>(r.cycles()), (2 * 3600 - 6) / 14.0, 1.0);
    std::int64_t sent = 0;
    for (int a = 1; a <= kCameras; ++a)
        sent += camera(a).counters().sent;
    const std::string text = log();
    size_t frames = 0;
    // Counts the drive commands in the log by the beginning they share. The version inquiry begins
    // differently after the address and is not counted, so the sum must equal the tallies' sent.
    for (int a = 1; a <= kCameras; ++a)
        frames +=
            burnin_test::occurrences(text, "Send : 8" + std::to_string(a) + "  01  06  02  12  12");
    EXPECT_EQ(static_cast<std::int64_t>(frames), sent);
    EXPECT_EQ(text.find("TimOut"), std::string::npos);
    EXPECT_EQ(text.find("Timer is Execution"), std::string::npos);
}

TEST_F(RecordedRunIn, SilentCameraTurnsItsRowRedWithTheFirstFailure) {
    sim::ChainConfig config = chainOf(kCameras);
    config.faults[kFaulty - 1].silent = true;
    start(config);
    endAfterCycles(1);
    run();
    burnin::RunInTable table;
    ASSERT_EQ(table.rowCount(), static_cast<size_t>(kCameras));
    EXPECT_EQ(table.rowTone(kFaulty - 1), platform::RowTone::Alert);
    EXPECT_EQ(table.rowTone(0), platform::RowTone::Plain);
    std::vector<std::string> cells;
    table.rowCells(kFaulty - 1, cells);
    // Cells are read by position, verdict at 12 and first failure at 13, so a column added or
    // moved before them must be followed here.
    EXPECT_EQ(cells.at(12), "FAIL");
    // It answered neither identity inquiry: that fails it at the start, before its time-outs.
    EXPECT_EQ(cells.at(13),
              "00:00:00 no identity: did not answer its version and camera-ID inquiries");
    const std::vector<results::Failure> &failures =
        burnin::lastRunIn()->tallies()[kFaulty - 1].failures();
    // Entry 0 is the identity failure from the start and entry 1 the first time-out, so two
    // entries must exist before entry 1 is read.
    ASSERT_GE(failures.size(), 2u);
    EXPECT_EQ(failures[1].kind, results::FailureKind::Timeout);
    // rfind from position 0 compares the beginning only; what follows the sent frame is left open.
    EXPECT_EQ(failures[1].record.rfind("sent 82 01 06 02 12 12 00 00 00 00 00 00 00 00 FF", 0), 0u)
        << failures[1].record;
    // Ticks that fell due during the silent camera's waits were swallowed, as the timer's are.
    EXPECT_NE(log().find(kTimerReentryLine), std::string::npos);
}

// Returns an empty text when the file cannot be opened, so the searches in it then fail.
std::string fileText(const std::filesystem::path &path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RecordedRunIn, EndWritesJUnitCsvAndHtmlReportsNamingTheFailedCamera) {
    sim::ChainConfig config = chainOf(kCameras);
    config.faults[kFaulty - 1].silent = true;
    start(config);
    endAfterCycles(1);
    run();
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(burnin::runInReportFolder()))
        files.push_back(entry.path());
    // Counts every entry of the folder, so nothing but this run's three reports may lie in it.
    ASSERT_EQ(files.size(), 3u);
    // A directory is listed in no fixed order. Sorted, names that differ only in their extension
    // come as csv, html, xml, which the indexes below rely on.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files[0].extension(), ".csv");
    EXPECT_EQ(files[1].extension(), ".html");
    EXPECT_EQ(files[2].extension(), ".xml");
    const std::string junit = fileText(files[2]);
    // One failure stands for one failed camera, however many failures its tally holds.
    EXPECT_NE(junit.find("failures=\"1\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("name=\"camera 2 on "), std::string::npos) << junit;
    EXPECT_NE(junit.find("sent 82 01 06 02 12 12 00 00 00 00 00 00 00 00 FF; nothing"),
              std::string::npos)
        << junit;
    EXPECT_NE(fileText(files[1]).find("<svg"), std::string::npos);
    EXPECT_NE(log().find(" Run-in report: "), std::string::npos);
}

TEST_F(RecordedRunIn, StartPressedDuringAStepBeginsOnceTheStepIsDone) {
    start(chainOf(kCameras));
    endAfterCycles(1);
    // The timer is on and a step counts as under way, so Start has both to stop the timer and to
    // wait.
    SetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, 1);
    gu8TimerExecFlag = 1;  // a tick is in one of its waits
    commit(runIn_, RUNIN_START);
    int timerOn = 1;
    GetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, timerOn);
    EXPECT_EQ(timerOn, 0) << "no further step may fall among the start's inquiries";
    EXPECT_EQ(burnin::activeRun(), nullptr);
    // Nothing of the start may have reached the line yet: its inquiries would mix with the step's
    // own wait for an answer.
    EXPECT_EQ(log().find("Address Set"), std::string::npos);
    // The step is over. Start is not pressed again: the press made above must now take effect by
    // itself.
    gu8TimerExecFlag = 0;
    ASSERT_TRUE(waitFor([] { return burnin::activeRun() != nullptr; }, 5000));
    // From here runToTheEnd supplies the ticks, so the panel's own timer is kept off.
    SetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, 0);
    runToTheEnd();
    EXPECT_EQ(camera(kCameras).unit().version, "00 20 04 0E 01 00 02");
}

// The parameter is the acknowledge delay in milliseconds.
class RecordedRunInLatency : public RecordedRunIn, public ::testing::WithParamInterface<int> {};

// On the simulated chain's clock an acknowledge that comes d ms after its command is recorded
// as d ms, though the run-in's wait reads it only at its next poll, 0.1 s apart.
TEST_P(RecordedRunInLatency, IsTheCamerasAcknowledgeTimeNotThePolls) {
    sim::ChainConfig config = chainOf(kCameras);
    config.ackDelayMs = GetParam();
    start(config);
    endAfterCycles(1);
    run();
    for (int a = 1; a <= kCameras; ++a) {
        SCOPED_TRACE("camera " + std::to_string(a));
        const results::LatencyStats &ack = camera(a).ackLatency();
        // The least, greatest and middle values mean something only when at least one acknowledge
        // was measured.
        ASSERT_GT(ack.count(), 0);
        // With a delay of 40 ms, 38,000 to 42,000 microseconds pass; the time of a poll at 100 ms
        // would not. Holding both the least and the greatest value to this range holds every
        // measurement to it.
        EXPECT_NEAR(ack.minUs(), GetParam() * 1000, 2000);
        EXPECT_NEAR(ack.maxUs(), GetParam() * 1000, 2000);
        EXPECT_NEAR(ack.percentileUs(0.5), GetParam() * 1000, 2000);
    }
}

// Three delays lie within one poll interval of 100 ms, and 150 lies beyond it.
INSTANTIATE_TEST_SUITE_P(Delays, RecordedRunInLatency, ::testing::Values(1, 5, 40, 150),
                         [](const auto &info) { return std::to_string(info.param) + "ms"; });

TEST_F(RecordedRunIn, StopEndsTheRunAsStopped) {
    start(chainOf(kCameras));
    // With this end condition neither cycles nor time end the run, so it is still active when Stop
    // is pressed.
    operate(runIn_, RUNIN_END, kRunInEndStopped);
    press(RUNIN_START);
    // The condition is never true, so the run goes on up to the limit of 30.
    chain_->runTicks([] { return false; }, 30);
    ASSERT_NE(burnin::activeRun(), nullptr);
    commit(runIn_, RUNIN_STOP);
    // Checked straight after the press: Stop has to end the run before it returns.
    EXPECT_EQ(burnin::activeRun(), nullptr);
    EXPECT_EQ(burnin::lastRunIn()->info().state, results::RunState::Stopped);
    EXPECT_GT(camera(1).counters().sent, 0);
}

// A termination request (SIGTERM to the window) quits as the Quit button does, and a run
// under way ends as stopped: the store does not keep it as interrupted.
TEST_F(RecordedRunIn, ATerminationRequestEndsTheRunAsStopped) {
    start(chainOf(kCameras));
    operate(runIn_, RUNIN_END, kRunInEndStopped);
    press(RUNIN_START);
    chain_->runTicks([] { return false; }, 30);
    ASSERT_NE(burnin::activeRun(), nullptr);
    // Called directly, as no real signal is sent to the test's own process.
    quitOnTerminationRequest();
    EXPECT_TRUE(platform::quitRequested());
    // The run must be closed as part of quitting, or it would be left without a final state.
    EXPECT_EQ(burnin::activeRun(), nullptr);
    EXPECT_EQ(burnin::lastRunIn()->info().state, results::RunState::Stopped);
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_TRUE(log().find("Termination requested: quitting") != std::string::npos);
}

TEST_F(RecordedRunIn, NoCameraAnsweringStartsNoRun) {
    sim::ChainConfig config = chainOf(1);
    start(config);
    // The line is closed before Start is pressed, so Start must refuse with the message for an
    // unconnected port and leave no run behind.
    disconnect();
    commit(runIn_, RUNIN_START);
    EXPECT_EQ(burnin::activeRun(), nullptr);
    // Stops here when there is no popup, because back() on an empty list is undefined.
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().text, kPortNotConnectText);
}

}  // namespace
