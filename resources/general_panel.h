// The general settings panel (picture switches, camera ID, data write, zoom and focus
// position, on-screen title) and the privacy panel.
#pragma once
#include "resources/main_panel.h"

enum GeneralPanelControl {
    GENERAL_FLIP = 2,
    GENERAL_MIRROR,
    GENERAL_FREEZE,
    GENERAL_EFFECT,
    GENERAL_MUTE,
    GENERAL_MUTE_TOGGLE,
    GENERAL_DISPLAY,
    GENERAL_DISPLAY_TOGGLE,
    GENERAL_LENS_INIT,
    GENERAL_CAMERA_ID,
    GENERAL_DATA_WRITE,
    GENERAL_DATA_FIRST,
    GENERAL_DATA_SECOND,
    GENERAL_ZOOMFOCUS_SET,
    GENERAL_ZOOM_POS,
    GENERAL_FOCUS_POS,
    GENERAL_TITLE_SET,
    GENERAL_TITLE_LINE,
    GENERAL_TITLE_CHAR1,  // twenty consecutive character controls
    GENERAL_TITLE_CHAR20 = GENERAL_TITLE_CHAR1 + 19,
    GENERAL_ATTR_SET,
    GENERAL_ATTR_LINE,
    GENERAL_ATTR_POSITION,
    GENERAL_ATTR_COLOUR,
    GENERAL_ATTR_BLINK,
    GENERAL_TITLE_CLEAR,
    GENERAL_TITLE_DISPLAY,
    GENERAL_DISPLAY_LINE,
};

enum PrivacyPanelControl {
    PRIVACY_MASK = 2,
    PRIVACY_DISPLAY,
    PRIVACY_SET,
    PRIVACY_CLEAR,
};

constexpr int kTitleCharacters = 20;

QV_CTRL_CALLBACK(SetCommandGeneral);
QV_CTRL_CALLBACK(SetCommandPrivacy);
