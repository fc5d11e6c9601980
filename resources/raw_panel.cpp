/*
 * Sets out two groups, one above the other: a hex box with its send button, and a switch for
 * infrared reception.
 */
#include "resources/raw_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

enum Group { G_RAW, G_IR };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Raw command",     0, 0, 1, 1, 2},
    {"Infrared remote", 1, 0, 1, 1, 1},
};

// The text box has a null callback, so sending hangs on the button's UserCmdSend. The switch has
// its own callback, SetIR, and starts at 0, which is off.
const ControlDesc kControls[] = {
    text(RAW_TEXT,   "text", "Frame (hex)",  nullptr,     G_RAW, kRawTextMaxLength,
         "Hexadecimal pairs, 1 to 16 bytes, blanks between pairs allowed; starts with 8x "
         "and ends with FF or ff, e.g. 81 01 04 07 02 FF"),
    button(RAW_SEND, "send", "Send frame",   UserCmdSend, G_RAW,
           "Sends the typed frame unchanged; for text of another form the status bar says "
           "why nothing was sent"),
    toggle(RAW_IR,   "ir",   "Infrared remote reception", SetIR, G_IR, 0,
           "On: IR_Receive on (8x 01 06 08 02 FF); off: IR_Receive off (8x 01 06 08 03 FF)"),
};
// clang-format on

}  // namespace

const platform::PanelDesc kRawPanel{PANEL_RAW, "raw", "Raw command", kControls, kGroups};

}  // namespace resources
