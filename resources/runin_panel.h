// The run-in panel (resource 16): the device check of the chain and the run-in timer
// that drives every counted camera through its cycle of pan-tilt positions.
#pragma once
#include "resources/main_panel.h"

enum RunInPanelControl {
    RUNIN_CHECK = 2,
    RUNIN_TIMER = 3,
    RUNIN_COUNT = 4,  // shows the cameras counted by the last successful check
    RUNIN_STEP = 5,   // shows the step the machine is in
};

// Enabled when the panel is loaded, so the run-in starts with the first successful
// device check; one step tick a second.
constexpr int kRunInTickMs = 1000;

QV_CTRL_CALLBACK(RunIn_ChkDevices);
// The check-devices button: one device check per commit (a right click checks nothing).
QV_CTRL_CALLBACK(RunIn_ChkDevicesButton);
QV_CTRL_CALLBACK(RunIn_Timer_CB);
