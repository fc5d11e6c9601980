// The white balance and gain panel (resource 6): white balance mode and R/B gains,
// exposure mode, gain, gain limit and iris.
#pragma once
#include "resources/main_panel.h"

enum WhiteBalancePanelControl {
    WB_MODE = 2,
    WB_ONE_PUSH,
    WB_RGAIN_RESET,
    WB_RGAIN_UP,
    WB_RGAIN_DOWN,
    WB_RGAIN,
    WB_BGAIN_RESET,
    WB_BGAIN_UP,
    WB_BGAIN_DOWN,
    WB_BGAIN,
    WB_AE_MODE,
    WB_GAIN_RESET,
    WB_GAIN_UP,
    WB_GAIN_DOWN,
    WB_GAIN,
    WB_GAIN_LIMIT,
    WB_IRIS_RESET,
    WB_IRIS_UP,
    WB_IRIS_DOWN,
    WB_IRIS,
};

// White balance mode codes of the mode ring's items; the one-push trigger is usable
// only in the one-push mode.
constexpr int kWbModeOnePush = 3;

QV_CTRL_CALLBACK(SetCommand2A_1);
