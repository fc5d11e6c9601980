// One cycle is eight ticks: near, far, near, far, near, far, position, count. The frames
// are those of the focus panel's own controls: the run-in commits them in program. A tick
// with the port closed stops the run and logs "\nFocus run-in stopped: ComPort not
// connected\n".
#include "burnin/focus_runin.h"

#include "app/quelvane.h"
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
    tickRunning = true;
    MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
    tickRunning = false;
}

}  // namespace

int RunInStart(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int on = 0;
    GetCtrlVal(panel, control, on);
    if (on) Event_Idx = 1;
    SetCtrlAttribute(panel, FOCUS_RUNIN_TIMER, ATTR_ENABLED, on != 0);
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
    Event_Idx = kActions[index - 1](panel);
    tickRunning = false;
    return 0;
}
