// The focus panel (resource 5): focus drive, focus position, auto-focus settings and
// the focus run-in. Focus near, focus far and focus position keep the numbers 6, 9 and
// 13: the focus run-in commits them in program by number.
#pragma once
#include "resources/main_panel.h"

enum FocusPanelControl {
    FOCUS_STOP = 2,
    FOCUS_FAR_VARIABLE = 3,
    FOCUS_NEAR_VARIABLE = 4,
    FOCUS_SPEED = 5,
    FOCUS_NEAR = 6,
    FOCUS_MANUAL = 7,
    FOCUS_AUTO_MANUAL = 8,
    FOCUS_FAR = 9,
    FOCUS_ONE_PUSH = 10,
    FOCUS_INFINITY = 11,
    FOCUS_NEAR_LIMIT = 12,
    FOCUS_POSITION = 13,
    FOCUS_AF_SENSITIVITY = 14,
    FOCUS_NORMAL_AF = 15,
    FOCUS_NORMAL_AF2 = 16,
    FOCUS_ZOOM_TRIGGER_AF = 17,
    FOCUS_AF_TIME_SET = 18,
    FOCUS_AF_MOVE_TIME = 19,
    FOCUS_AF_INTERVAL = 20,
    FOCUS_RUNIN = 21,
    FOCUS_RUNIN_CYCLES = 22,
    FOCUS_RUNIN_TIMER = 23,
    FOCUS_RUNIN_RESULT = 24,  // read-only: the recorded run's state, cycles and verdict
    FOCUS_RUNIN_COUNTS = 25,  // read-only: the recorded run's counts of the camera's commands
};

QV_CTRL_CALLBACK(SetCommandFocus);
QV_CTRL_CALLBACK(RunInStart);
QV_CTRL_CALLBACK(CB_RunInTimer);
