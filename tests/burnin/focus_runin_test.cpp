/*
 * Drives the focus run-in through its panel switch and timer callback, and compares the frames
 * that reach the far end of a pseudo-terminal with expected text. The fixture makes the timer's
 * interval very long and calls the callback itself, so a case can look at the line, the counter,
 * the timer and the two progress variables between ticks; the last test lets the timer run
 * instead. Frames are gathered at each tick and handed out as text once, so a check sees only what
 * went out since the one before. Cases without a connected port check that the run stops with one
 * popup.
 */
#include "burnin/focus_runin.h"

#include <memory>
#include <string>

#include "app/quelvane.h"
#include "burnin/panel_runs.h"
#include "platform/popups.h"
#include "platform/ui.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;

constexpr const char *kNear = "81 01 04 08 03 FF";
constexpr const char *kFar = "81 01 04 08 02 FF";
constexpr const char *kPosition = "81 01 04 48 01 02 03 04 FF";  // focus position 0x1234
// The first seven ticks send a frame each; the eighth sends nothing and takes one off the counter.
constexpr int kTicksPerCycle = 8;

std::string frames(std::initializer_list<const char *> list) {
    std::string out;
    for (const char *f : list)
        out += (out.empty() ? "" : " ") + std::string(f);
    return out;
}

const std::string kCycle = frames({kNear, kFar, kNear, kFar, kNear, kFar, kPosition});

std::string repeat(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (out.empty() ? "" : " ") + text;
    return out;
}

class FocusRunIn : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Both are globals that outlive a test, so they go back to the start of a cycle: the next
        // action is near, and no pairs are done.
        Event_Idx = 1;
        FocusCount = 0;
        focus = panel(PANEL_FOCUS);
        ASSERT_GT(focus, 0);
        SetCtrlVal(focus, FOCUS_POSITION, 0x1234);
        // Ticks are delivered by hand unless a test shortens the interval.
        SetCtrlAttribute(focus, FOCUS_RUNIN_TIMER, ATTR_INTERVAL, 3600 * 1000);
    }
    void TearDown() override {
        burnin::resetPanelRuns();  // a run left going is not the next test's
        AppFixture::TearDown();
    }

    // Each sender discards the port's queues before it writes, so the far end reads each
    // tick's frame before the next tick, as it would between the timer's real ticks.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            CB_RunInTimer(focus, FOCUS_RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
            Bytes b = sentQuiet(3);
            received.insert(received.end(), b.begin(), b.end());
        }
    }
    void start(int cycles) {
        // The lower limit is moved down so that the counter can hold -2 and the -4 it reaches
        // after two cycles.
        SetCtrlAttribute(focus, FOCUS_RUNIN_CYCLES, ATTR_MIN_VALUE, -9999);
        SetCtrlVal(focus, FOCUS_RUNIN_CYCLES, cycles);
        operate(focus, FOCUS_RUNIN, 1);
    }
    int counter() {
        int v = 0;
        GetCtrlVal(focus, FOCUS_RUNIN_CYCLES, v);
        return v;
    }
    int timerEnabled() {
        int v = -1;
        GetCtrlAttribute(focus, FOCUS_RUNIN_TIMER, ATTR_ENABLED, v);
        return v;
    }
    // The frames that went out since the last look, as text.
    std::string line() {
        // Picks up what came after the last tick's read; the store is then emptied so that the
        // next call starts afresh.
        Bytes b = sentQuiet(20);
        received.insert(received.end(), b.begin(), b.end());
        std::string text = support::hexOf(received);
        received.clear();
        return text;
    }

    int focus = 0;
    Bytes received;
};

// The cycles sent are kept apart from the counter because the two can differ: a start at 0 sends
// one cycle and ends at 0, while a start at -2 sends two and ends at -4 with the timer still on.
struct CounterCase {
    const char *name;
    int cycles;
    int ticks;
    int counterAfter;
    int timerAfter;
    int cyclesSent;
};

void PrintTo(const CounterCase &c, std::ostream *os) {
    *os << c.name;
}

class FocusRunInCounter : public FocusRunIn, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(FocusRunInCounter, CountsCyclesDownAndStopsAtZero) {
    const CounterCase &c = GetParam();
    connect();
    start(c.cycles);
    EXPECT_EQ(timerEnabled(), 1);
    tick(c.ticks);
    std::string expected = repeat(kCycle, c.cyclesSent);
    EXPECT_EQ(line(), expected);
    EXPECT_EQ(counter(), c.counterAfter);
    EXPECT_EQ(timerEnabled(), c.timerAfter);
    EXPECT_EQ(Event_Idx, 1);
    EXPECT_EQ(FocusCount, 0);
    EXPECT_TRUE(popups.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counters, FocusRunInCounter, ::testing::Values(
    CounterCase{"ThreeCyclesRunToZero",       3, 3 * kTicksPerCycle, 0,  0, 3},
    CounterCase{"ThreeCyclesAfterOne",        3, 1 * kTicksPerCycle, 2,  1, 1},
    CounterCase{"OneCycle",                   1, 1 * kTicksPerCycle, 0,  0, 1},
    CounterCase{"ZeroStillRunsOneCycle",      0, 1 * kTicksPerCycle, 0,  0, 1},
    CounterCase{"NegativeKeepsGoing",        -2, 2 * kTicksPerCycle, -4, 1, 2}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FocusRunIn, TicksAfterTheStopSendNothing) {
    connect();
    start(1);
    tick(kTicksPerCycle);
    ASSERT_EQ(line(), kCycle);
    ASSERT_EQ(timerEnabled(), 0);
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
    int on = 0;
    GetCtrlVal(focus, FOCUS_RUNIN, on);
    EXPECT_EQ(on, 1) << "a self-stop leaves the switch on";
}

// Switching on again sets the next action to near but leaves FocusCount at 2, so one more pair
// completes the three and the position follows: 3 ticks, not 7. The eighth tick of the cycle has
// not come, so the counter stays at 5.
TEST_F(FocusRunIn, RestartKeepsTheNearFarPairsAlreadyDone) {
    connect();
    start(5);
    tick(4);
    std::string twoPairs = frames({kNear, kFar, kNear, kFar});
    ASSERT_EQ(line(), twoPairs);
    ASSERT_EQ(FocusCount, 2);
    operate(focus, FOCUS_RUNIN, 0);
    EXPECT_EQ(timerEnabled(), 0);
    operate(focus, FOCUS_RUNIN, 1);
    EXPECT_EQ(timerEnabled(), 1);
    EXPECT_EQ(Event_Idx, 1);
    tick(3);
    std::string rest = frames({kNear, kFar, kPosition});
    EXPECT_EQ(line(), rest);
    EXPECT_EQ(counter(), 5);
}

// After near, far, near the next frame would be far; the restart makes it near again.
TEST_F(FocusRunIn, SwitchOnDuringARunRestartsWithoutTouchingTheCounter) {
    connect();
    start(4);
    tick(3);
    std::string begun = frames({kNear, kFar, kNear});
    ASSERT_EQ(line(), begun);
    operate(focus, FOCUS_RUNIN, 1);
    EXPECT_EQ(Event_Idx, 1);
    EXPECT_EQ(counter(), 4);
    tick(1);
    EXPECT_EQ(line(), kNear);
}

TEST_F(FocusRunIn, OtherEventsAreIgnored) {
    connect();
    // Sets the switch without committing it, so only the direct calls below could start the timer.
    SetCtrlVal(focus, FOCUS_RUNIN, 1);
    for (int event : {2, EVENT_RIGHT_CLICK})
        RunInStart(focus, FOCUS_RUNIN, event, nullptr, 0, 0);
    EXPECT_EQ(timerEnabled(), 0);
    for (int event : {EVENT_COMMIT, EVENT_RIGHT_CLICK})
        CB_RunInTimer(focus, FOCUS_RUNIN_TIMER, event, nullptr, 0, 0);
    EXPECT_EQ(Event_Idx, 1);
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
}

constexpr const char *kStoppedLine = "\nFocus run-in stopped: ComPort not connected\n";

// A run over a closed port would count its cycles down to 0 and look finished: it stops
// at the first tick, counts nothing and says why, with one popup.
TEST_F(FocusRunIn, ClosedPortStopsTheRunAndSaysSo) {
    start(1);
    tick(kTicksPerCycle);  // ticks that were already on their way
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}));
    EXPECT_EQ(log(), kStoppedLine);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(timerEnabled(), 0);
    EXPECT_EQ(Event_Idx, 1);
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
}

TEST_F(FocusRunIn, PortClosedDuringARunStopsItWhereItIs) {
    connect();
    start(2);
    tick(3);
    ASSERT_EQ(line(), frames({kNear, kFar, kNear}));
    disconnect();
    clearLog();
    // The first of these ticks stops the run; the other five must add neither a popup nor a log
    // line.
    tick(6);
    EXPECT_EQ(log(), kStoppedLine);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(timerEnabled(), 0);
    EXPECT_EQ(Event_Idx, 2) << "the next action stays where the run stopped";
}

// A popup whose event loop delivers a further tick, as a modal dialog's loop would.
class TickingPopups : public platform::PopupHandler {
public:
    TickingPopups(int panel, int &count) : panel_(panel), count_(count) {}
    void message(const std::string &, const std::string &) override {
        // Only the first popup ticks. If that tick raised another popup, the count would reach 2
        // and fail the test instead of nesting without end.
        if (++count_ == 1)
            CB_RunInTimer(panel_, FOCUS_RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
    }
    platform::FileSelectAnswer selectFile(const platform::FileSelectRequest &) override {
        return {};
    }

private:
    int panel_;
    int &count_;
};

TEST_F(FocusRunIn, TickDuringTheStopPopupIsIgnored) {
    int shown = 0;
    start(1);
    platform::setPopupHandler(std::make_unique<TickingPopups>(focus, shown));
    tick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(log(), kStoppedLine);
    EXPECT_EQ(Event_Idx, 1);
}

TEST_F(FocusRunIn, RealTimerRunsACycleAndSwitchesItselfOff) {
    connect();
    SetCtrlAttribute(focus, FOCUS_RUNIN_TIMER, ATTR_INTERVAL, 20);
    start(1);
    Bytes expected = support::hex(kCycle);
    Bytes got;
    bool done = waitFor(
        [&] {
            // Asks for no more than what is left of the 45 bytes, so a frame too many stays on the
            // line for the last check to find.
            Bytes more = pty().read(expected.size() - got.size(), 1);
            got.insert(got.end(), more.begin(), more.end());
            // The bytes are complete after the seventh tick but the timer goes off at the eighth,
            // so both are waited for.
            return got.size() >= expected.size() && timerEnabled() == 0;
        },
        5000);
    EXPECT_TRUE(done);
    EXPECT_EQ(support::hexOf(got), kCycle);
    EXPECT_EQ(counter(), 0);
    settle(30);
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
}

}  // namespace
