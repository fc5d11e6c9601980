// The exposure panel (resource 7): brightness, shutter (one list per mains frequency),
// exposure compensation, spot exposure, backlight, slow shutter, exposure response and
// aperture.
#pragma once
#include "resources/main_panel.h"

enum ExposurePanelControl {
    EXP_BRIGHT_RESET = 2,
    EXP_BRIGHT_UP,
    EXP_BRIGHT_DOWN,
    EXP_BRIGHT,
    EXP_SHUTTER_RESET,
    EXP_SHUTTER_UP,
    EXP_SHUTTER_DOWN,
    EXP_SHUTTER_50HZ,  // the first shutter control: shown while the selector is 0
    EXP_SHUTTER_60HZ,  // the second
    EXP_MAINS,
    EXP_COMP_SWITCH,
    EXP_COMP_RESET,
    EXP_COMP_UP,
    EXP_COMP_DOWN,
    EXP_COMP,
    EXP_SPOT_SWITCH,
    EXP_SPOT_SET,
    EXP_SPOT_X,
    EXP_SPOT_Y,
    EXP_BACKLIGHT,
    EXP_SLOW_SHUTTER,
    EXP_RESPONSE,
    EXP_APERTURE_RESET,
    EXP_APERTURE_UP,
    EXP_APERTURE_DOWN,
    EXP_APERTURE,
};

QV_CTRL_CALLBACK(SetCommand2A_2);
QV_CTRL_CALLBACK(SelAcFrequence);
