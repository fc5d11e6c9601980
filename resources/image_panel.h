// The image panel (resource 8). What its controls should send is not settled yet: they
// check the serial port and send nothing.
#pragma once
#include "resources/main_panel.h"

enum ImagePanelControl {
    IMAGE_APPLY = 2,
    IMAGE_RESET,
    IMAGE_EFFECT_APPLY,
    IMAGE_EFFECT_CLEAR,
};

QV_CTRL_CALLBACK(SetCommandImage_1);
QV_CTRL_CALLBACK(SetCommandImage_2);
