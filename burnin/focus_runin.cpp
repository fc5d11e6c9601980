// One cycle is eight ticks: near, far, near, far, near, far, position, count. The frames
// are those of the focus panel's own controls: the run-in commits them in program. A tick
// with the port closed stops the run and logs "\nFocus run-in stopped: ComPort not
// connected\n".
//
// Each run is recorded (burnin/panel_runs.h): switched on, it begins on the selected camera
// with the counter's cycles as its end; it ends finished when the counter runs out, stopped
// when switched off or when the port is found closed.
#include "burnin/focus_runin.h"

#include "app/quelvane.h"
#include "burnin/panel_runs.h"
#include "platform/ui.h"

// The run-in commits these controls by number.
static_assert(FOCUS_NEAR == 6 && FOCUS_FAR == 9 && FOCUS_POSITION == 13);

int32_t Event_Idx = 1;
int32_t FocusCount = 0;

namespace {

constexpr int32_t kPairsPerCycle = 3;

// Set while a tick is inside its action: with the port closed the action shows a modal
// popup, whose event loop would otherwise deliver further ticks and stack popups.
bool tickRunning = false;

void commitFocus(int panel, int control) {
    SetCommandFocus(panel, control, EVENT_COMMIT, nullptr, 0, 0);
}

int32_t nearAction(int panel) {
    commitFocus(panel, FOCUS_NEAR);
    return 2;
}

int32_t farAction(int panel) {
    commitFocus(panel, FOCUS_FAR);
    ++FocusCount;
    return FocusCount < kPairsPerCycle ? 1 : 3;
}

int32_t positionAction(int panel) {
    FocusCount = 0;
    commitFocus(panel, FOCUS_POSITION);
    return 4;
}

// 0 is not counted down: a counter of 0 still runs the one cycle it has just done.
int32_t countAction(int panel) {
    int left = 0;
    GetCtrlVal(panel, FOCUS_RUNIN_CYCLES, left);
    if (left != 0) --left;
    if (left == 0) SetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, 0);
    SetCtrlVal(panel, FOCUS_RUNIN_CYCLES, left);
    return 1;
}

// Action of Event_Idx 1..4; each returns the next Event_Idx.
constexpr int32_t (*kActions[])(int panel) = {nearAction, farAction, positionAction, countAction};

// With the port closed no action can reach the camera: counting cycles down would look
// like a finished run. The run stops where it is; the guard's popup tells it once (a tick
// already on its way when the timer was switched off says nothing more).
void stopWithoutPort(int panel) {
    int running = 0;
    GetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, running);
    if (!running) return;
    SetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, 0);
    ShowMessage("\nFocus run-in stopped: ComPort not connected\n");
    burnin::endPanelRun(burnin::PanelTest::FocusRunIn, results::RunState::Stopped);
    tickRunning = true;
    MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
    tickRunning = false;
}

// What a run started with `cycles` on the counter ends at: a counter of 0 still runs one
// cycle, a negative one never runs out.
burnin::EndCondition endOf(int cycles) {
    burnin::EndCondition end;
    if (cycles < 0) return end;
    end.kind = burnin::EndCondition::Kind::Cycles;
    end.cycles = cycles == 0 ? 1 : cycles;
    return end;
}

bool timerOn(int panel) {
    int on = 0;
    GetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, on);
    return on != 0;
}

}  // namespace

int RunInStart(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int on = 0;
    GetCtrlVal(panel, control, on);
    if (on) Event_Idx = 1;
    SetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, on != 0);
    if (!on) {
        burnin::endPanelRun(burnin::PanelTest::FocusRunIn, results::RunState::Stopped);
        return 0;
    }
    int cycles = 0;
    GetCtrlVal(panel, FOCUS_RUNIN_CYCLES, cycles);
    burnin::beginPanelRun(burnin::PanelTest::FocusRunIn, endOf(cycles));
    return 0;
}

int CB_RunInTimer(int panel, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK || tickRunning) return 0;
    if (ConnectStatus != 1) {
        stopWithoutPort(panel);
        return 0;
    }
    int32_t index = Event_Idx >= 1 && Event_Idx <= 4 ? Event_Idx : 1;
    tickRunning = true;
    {
        burnin::PanelSending sending(burnin::PanelTest::FocusRunIn);
        Event_Idx = kActions[index - 1](panel);
    }
    tickRunning = false;
    burnin::RunInRun *run = burnin::activePanelRun(burnin::PanelTest::FocusRunIn);
    if (run && index == 4) run->cycleDone();
    if (run && !timerOn(panel)) {
        burnin::endPanelRun(burnin::PanelTest::FocusRunIn, results::RunState::Finished);
        return 0;
    }
    burnin::panelRunProgress(burnin::PanelTest::FocusRunIn);
    return 0;
}
