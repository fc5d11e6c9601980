/*
 * Brings the run-in to a known start before each test and drives it through its panel's own
 * controls. A test starts a chain, which also connects the port, presses Start run, and then lets
 * the chain tick until no run is active.
 */
#include "tests/burnin/recorded_fixture.h"

#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_recording.h"
#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"

namespace burnin_test {

void RecordedFixture::SetUp() {
    AppFixture::SetUp();
    burnin::resetRunIn();
    gs32RunIn_DevNum = 0;
    gs32_RunInStep = 0;
    gs32_RunInStepTicks = 0;
    gu8TimerExecFlag = 0;
    runIn_ = panel(PANEL_RUNIN);
    SetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, 0);
}

void RecordedFixture::TearDown() {
    burnin::resetRunIn();
    burnin::setResultsLocation("");  // closes the recorder
    AppFixture::TearDown();
    // Released last, so the chain still exists while the base fixture tears down.
    chain_.reset();
}

void RecordedFixture::startChain(const sim::ChainConfig &config) {
    chain_ = std::make_unique<burnin::VirtualChain>(config, 1);
    connect();
}

void RecordedFixture::press(int control) {
    commit(runIn_, control);
    // Comes after the commit, so the timer ends up held whatever the button's handler did to it.
    SetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, 0);
}

void RecordedFixture::startCyclesOverEveryLink(int cycles) {
    SetCtrlVal(runIn_, RUNIN_EVERY_LINK, 1);
    operate(runIn_, RUNIN_END, kRunInEndCycles);
    SetCtrlVal(runIn_, RUNIN_CYCLES, cycles);
    press(RUNIN_START);
}

void RecordedFixture::runToTheEnd(std::int64_t maxTicks) {
    chain_->runTicks([] { return burnin::activeRun() == nullptr; }, maxTicks);
}

sim::ChainConfig chainOf(int cameras) {
    sim::ChainConfig c;
    c.cameras = cameras;
    return c;
}

}  // namespace burnin_test
