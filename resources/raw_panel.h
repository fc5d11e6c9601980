// The raw command panel (resource 17): a frame typed as hexadecimal text and its send
// button, and the infrared remote-control reception switch.
#pragma once
#include "resources/main_panel.h"

enum RawPanelControl {
    RAW_TEXT = 2,
    RAW_SEND = 3,
    RAW_IR = 4,
};

// Room for a 16-byte frame written with blanks (47 characters), and for a longer text to
// be refused with its reason instead of being cut short by the box.
constexpr int kRawTextMaxLength = 64;

QV_CTRL_CALLBACK(UserCmdSend);
QV_CTRL_CALLBACK(SetIR);
