// The other settings panel: preset memories, register and memory-save writes, and the
// camera-specific codes 1B, 1C and 1D.
#pragma once
#include "resources/main_panel.h"

enum OtherPanelControl {
    OTHER_MEM_RESET = 2,
    OTHER_MEM_SET,
    OTHER_MEM_RECALL,
    OTHER_MEM_NUMBER,
    OTHER_MEM_RANGE,
    OTHER_NUMBER,
    OTHER_VALUE,
    OTHER_REG_WRITE,
    OTHER_MEMSAVE_WRITE,
    OTHER_1B,
    OTHER_1C_SET,
    OTHER_1C_A1,  // first row of four flags: bits 0..3 of the first byte
    OTHER_1C_A2,
    OTHER_1C_A3,
    OTHER_1C_A4,
    OTHER_1C_B1,  // second row of four flags: bits 0..3 of the second byte
    OTHER_1C_B2,
    OTHER_1C_B3,
    OTHER_1C_B4,
    OTHER_1C_FIRST,
    OTHER_1C_SECOND,
    OTHER_1D_SET,
    OTHER_1D_V1,  // five consecutive value controls
    OTHER_1D_V2,
    OTHER_1D_V3,
    OTHER_1D_V4,
    OTHER_1D_V5,
};

// Memory range selector: 1 sends the memory number as it is, anything else adds 0x70.
constexpr int kMemoryAsEntered = 1;

QV_CTRL_CALLBACK(SetCommandOther_1);
