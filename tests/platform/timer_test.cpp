// Timer ticks reach their callback through posted events, so a tick is delivered while
// an earlier tick's callback is inside ProcessSystemEvents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/control_kit.h"
#include "tests/support/app_fixture.h"

namespace {

// Builds a panel that holds one 10 ms timer and counts the calls of its callback in globals that
// both tests share. The first test lets the callback process events until another tick enters it;
// the second sets the depth beforehand, so that the callback just counts. The globals outlive a
// test, so each test sets them before it builds its panel.
enum { TEST_TIMER = 2 };

int ticks = 0;
int nestedTicks = 0;
int depth = 0;

int onTick(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    ++ticks;
    if (depth > 0) {
        ++nestedTicks;
        return 0;
    }
    ++depth;
    // The clock bounds the loop: if no tick nests within 2000 ms, the callback returns and the
    // test fails instead of hanging.
    QElapsedTimer clock;
    clock.start();
    while (nestedTicks == 0 && clock.elapsed() < 2000) ProcessSystemEvents();
    --depth;
    return 0;
}

const platform::GroupDesc kGroups[] = {{"", 0, 0}};
const platform::ControlDesc kControls[] = {
    resources::timer(TEST_TIMER, "tick", "Tick", onTick, 10, true),
};
const platform::PanelDesc kPanel{99, "tickpanel", "Ticks", kControls, kGroups};

class TimerTicks : public support::AppFixture {};

TEST_F(TimerTicks, ReachTheCallbackWhileAnEarlierTickIsInsideEventProcessing) {
    ticks = nestedTicks = depth = 0;
    int panel = platform::buildPanel(kPanel, 0, nullptr);
    // Waiting for depth 0 as well lets the outer callback return before the panel is discarded.
    ASSERT_TRUE(waitFor([] { return nestedTicks > 0 && depth == 0; }, 3000));
    EXPECT_GE(ticks, 2);
    DiscardPanel(panel);
}

TEST_F(TimerTicks, StopWhenTheTimerIsDisabled) {
    ticks = nestedTicks = 0;
    depth = 1;  // count ticks only, without nesting
    int panel = platform::buildPanel(kPanel, 0, nullptr);
    ASSERT_TRUE(waitFor([] { return ticks >= 2; }, 3000));
    SetCtrlAttribute(panel, TEST_TIMER, ATTR_ENABLED, 0);
    int enabled = 1;
    GetCtrlAttribute(panel, TEST_TIMER, ATTR_ENABLED, enabled);
    EXPECT_EQ(enabled, 0);
    // Ticks posted before the timer was disabled may still arrive, so they are let through before
    // the count is taken.
    settle(20);
    int stopped = ticks;
    settle(100);
    EXPECT_EQ(ticks, stopped);
    depth = 0;
    DiscardPanel(panel);
}

}  // namespace
