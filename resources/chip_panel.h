// The chip-register panel (image-processor commands and register write) with the gamma,
// colour and test-send controls, and the pan-tilt panel.
#pragma once
#include "resources/main_panel.h"

enum ChipPanelControl {
    CHIP_CMD01 = 2,
    CHIP_CMD02,
    CHIP_CMD04,
    CHIP_CMD08,
    CHIP_CMD10,
    CHIP_CMD_BYTE,
    CHIP_REG_NUMBER,
    CHIP_REG_VALUE,
    CHIP_GAMMA,
    CHIP_COLOR_GAIN,
    CHIP_COLOR_HUE,
    CHIP_TEST_CODE,
    CHIP_TEST_VALUE,
    CHIP_TEST_SEND,
};

enum PanTiltPanelControl {
    PT_UPLEFT = 2,
    PT_UP,
    PT_UPRIGHT,
    PT_LEFT,
    PT_STOP,
    PT_RIGHT,
    PT_DOWNLEFT,
    PT_DOWN,
    PT_DOWNRIGHT,
    PT_HOME,
    PT_RESET,
    PT_PAN_SPEED,
    PT_TILT_SPEED,
};

QV_CTRL_CALLBACK(NVP2400);
QV_CTRL_CALLBACK(Tarvik);
QV_CTRL_CALLBACK(Gamma_Setting_callback);
QV_CTRL_CALLBACK(color_gain_callback);
QV_CTRL_CALLBACK(color_hue_callback);
QV_CTRL_CALLBACK(Send_test_callback);
