// The iris panel (resource 15): one iris value written into the image processor, and
// the iris sweep test with its start and stop buttons.
#pragma once
#include "resources/main_panel.h"

enum IrisPanelControl {
    IRIS_VALUE = 2,
    IRIS_SET = 3,
    IRIS_START = 4,
    IRIS_STOP = 5,
    IRIS_CYCLE = 6,  // read-only: the cycle the running sweep test is in
};

QV_CTRL_CALLBACK(IRIS_DATA_Callback);
QV_CTRL_CALLBACK(IRIS_TEST);
QV_CTRL_CALLBACK(IRIS_TEST_STOP);
