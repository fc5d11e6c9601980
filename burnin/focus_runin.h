// The focus run-in on the focus panel: each tick of the focus run-in timer commits focus
// near, far (three pairs), then the focus position, then counts the cycle down.
// RunInStart and CB_RunInTimer are declared with the focus panel's callbacks.
#pragma once
#include <cstdint>

#include "resources/focus_panel.h"

extern int32_t Event_Idx;   // the action the next tick takes, 1..4
extern int32_t FocusCount;  // near/far pairs already done in the current cycle
