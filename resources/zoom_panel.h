// The zoom panel (resource 4): optical zoom and digital zoom of the selected camera.
#pragma once
#include "resources/main_panel.h"

enum ZoomPanelControl {
    ZOOM_POSITION = 2,
    ZOOM_RATIO,
    ZOOM_STOP,
    ZOOM_TELE,
    ZOOM_WIDE,
    ZOOM_TELE_VARIABLE,
    ZOOM_WIDE_VARIABLE,
    ZOOM_SPEED,
    ZOOM_DZOOM,
    ZOOM_DZOOM_MODE,
    ZOOM_DZOOM_RATIO,
    ZOOM_DZOOM_X1MAX,
    ZOOM_DZOOM_STOP,
    ZOOM_DZOOM_TELE_VARIABLE,
    ZOOM_DZOOM_WIDE_VARIABLE,
    ZOOM_DZOOM_SPEED,
};

QV_CTRL_CALLBACK(SetCommandZoom);
