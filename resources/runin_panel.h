// The run-in panel (resource 16): the device check of the chain and the run-in timer
// that drives every counted camera through its cycle of pan-tilt positions.
#pragma once
#include "burnin/runin_plan.h"
#include "resources/main_panel.h"

enum RunInPanelControl {
    RUNIN_CHECK = 2,
    RUNIN_TIMER = 3,
    RUNIN_COUNT = 4,  // shows the cameras counted by the last successful check
    RUNIN_STEP = 5,   // shows the step the machine is in
    // A recorded run: how it ends, when a camera fails, and each camera's results.
    RUNIN_START = 6,
    RUNIN_STOP = 7,
    RUNIN_END = 8,
    RUNIN_DURATION = 9,
    RUNIN_DURATION_UNIT = 10,
    RUNIN_CYCLES = 11,
    RUNIN_FAIL_ERROR = 12,
    RUNIN_MAX_TIMEOUTS = 13,
    RUNIN_FAIL_WRONG = 14,
    RUNIN_RESULTS = 15,  // its status lines: the run's state and the verdict rules
    RUNIN_REPORT = 16,
    RUNIN_REFRESH = 17,  // timer: the results table and its status lines
    RUNIN_RESUME = 18,
    // Pictures of the camera chosen in the results table (the first failed one, or the
    // first, while none is chosen), drawn again with the table.
    RUNIN_LATENCY_PICTURE = 19,
    RUNIN_FAILURES_PICTURE = 20,
    RUNIN_EVERY_LINK = 21,  // a recorded run also drives the cameras of the further links
};

// Ring values of how a recorded run ends, and of the duration's unit.
enum RunInEnd { kRunInEndDuration = 0, kRunInEndCycles = 1, kRunInEndStopped = 2 };
enum RunInDurationUnit { kRunInMinutes = 0, kRunInHours = 1, kRunInDays = 2 };

// Enabled when the panel is loaded, so the run-in starts with the first successful
// device check; one step tick a second.
constexpr int kRunInTickMs = static_cast<int>(burnin::kStepTickUs / 1000);

QV_CTRL_CALLBACK(RunIn_ChkDevices);
// The check-devices button: one device check per commit (a right click checks nothing).
QV_CTRL_CALLBACK(RunIn_ChkDevicesButton);
QV_CTRL_CALLBACK(RunIn_Timer_CB);
QV_CTRL_CALLBACK(RunIn_StartRun);
QV_CTRL_CALLBACK(RunIn_StopRun);
QV_CTRL_CALLBACK(RunIn_ResumeRun);
QV_CTRL_CALLBACK(RunIn_RunSettings);  // end condition and verdict rules changed
QV_CTRL_CALLBACK(RunIn_WriteReports);
QV_CTRL_CALLBACK(RunIn_Refresh);
QV_CTRL_CALLBACK(RunIn_ResultsRow);  // the camera chosen in the table: its pictures
QV_CTRL_CALLBACK(RunIn_Pictures);    // a picture's new size
