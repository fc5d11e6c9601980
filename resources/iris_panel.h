// The iris panel (resource 15): one iris value written into the image processor, and
// the iris sweep test with its start and stop buttons.
#pragma once
#include "resources/main_panel.h"

enum IrisPanelControl {
    IRIS_VALUE = 2,
    IRIS_SET = 3,
    IRIS_START = 4,
    IRIS_STOP = 5,
    IRIS_CYCLE = 6,   // read-only: the cycle the running sweep test is in
    IRIS_RESULT = 7,  // read-only: the recorded sweep's state, cycles and verdict
    IRIS_COUNTS = 8,  // read-only: the recorded sweep's counts of the camera's writes
};

QV_CTRL_CALLBACK(IRIS_DATA_Callback);
QV_CTRL_CALLBACK(IRIS_TEST);
QV_CTRL_CALLBACK(IRIS_TEST_STOP);
