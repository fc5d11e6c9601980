/*
 * Describes the white balance, exposure and iris controls as constant data. Every control reports
 * to the single callback SetCommand2A_1, so the control id is what selects the camera command.
 * Direct values come from rings and number boxes, while reset, up and down are separate buttons
 * for relative changes. The hints name the command bytes that belong to each control.
 */
#include "resources/whitebalance_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Indexes the first three entries of kGroups. The fourth entry has no enumerator because no
// control goes into it, so a new group belongs before it and in the same place here.
enum Group { G_WB, G_GAIN, G_IRIS };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"White balance",          0, 0, 2, 1, 4},
    {"Exposure mode and gain", 0, 1, 1, 1, 4},
    {"Iris",                   1, 1, 1, 1, 4},
    {"",                       2, 0, 1, 2, 1, 1},  // takes the spare height below the groups
};

// Item values are the camera's mode codes, sent unchanged.
constexpr RingItem kWbModes[] = {
    {"Auto", 0}, {"Indoor", 1}, {"Outdoor", 2}, {"One push", kWbModeOnePush}, {"ATW", 4}, {"Manual", 5},
};

// The codes have gaps, so the item's value has to be used and not its position: Shutter priority
// is the third item, but its code is 0x0A, giving 39 0A.
constexpr RingItem kAeModes[] = {
    {"Full auto", 0x00}, {"Manual", 0x03}, {"Shutter priority", 0x0A}, {"Iris priority", 0x0B},
    {"Bright", 0x0D},
};

// The number pairs given to at() are row and column within the group, so the display does not
// follow the order of the ids. A byte written as 0p 0q goes out as two half-bytes: an R gain of
// 0xA5 becomes 43 00 00 0A 05, and the widest iris, 0x11, ends in 01 01. The gain limit goes out
// as one byte instead. The one-push trigger starts dimmed because the mode ring starts at 0, Auto,
// and not at kWbModeOnePush.
const ControlDesc kControls[] = {
    at(ring(WB_MODE, "wbmode", "White balance mode", SetCommand2A_1, G_WB, kWbModes, 0,
            "Sends 35 vv with the mode code; the one-push trigger works in One push mode only"), 0, 0),
    at(dimmed(button(WB_ONE_PUSH, "onepush", "One-push trigger", SetCommand2A_1, G_WB,
                     "Measures the white balance once, in One push mode (10 05)")), 0, 2),
    at(hexByte(WB_RGAIN, "rgain", "R gain", SetCommand2A_1, G_WB, 0,
               "Red gain, Manual mode (hex, 0x00..0xFF); sends 43 00 00 0p 0q"), 1, 0),
    at(button(WB_RGAIN_RESET, "rgainreset", "R gain reset", SetCommand2A_1, G_WB, "Back to the default red gain (03 00)"), 1, 1),
    at(button(WB_RGAIN_UP,    "rgainup",    "R gain up",    SetCommand2A_1, G_WB, "Raises the red gain one step (03 02)"), 1, 2),
    at(button(WB_RGAIN_DOWN,  "rgaindown",  "R gain down",  SetCommand2A_1, G_WB, "Lowers the red gain one step (03 03)"), 1, 3),
    at(hexByte(WB_BGAIN, "bgain", "B gain", SetCommand2A_1, G_WB, 0,
               "Blue gain, Manual mode (hex, 0x00..0xFF); sends 44 00 00 0p 0q"), 2, 0),
    at(button(WB_BGAIN_RESET, "bgainreset", "B gain reset", SetCommand2A_1, G_WB, "Back to the default blue gain (04 00)"), 2, 1),
    at(button(WB_BGAIN_UP,    "bgainup",    "B gain up",    SetCommand2A_1, G_WB, "Raises the blue gain one step (04 02)"), 2, 2),
    at(button(WB_BGAIN_DOWN,  "bgaindown",  "B gain down",  SetCommand2A_1, G_WB, "Lowers the blue gain one step (04 03)"), 2, 3),

    at(ring(WB_AE_MODE, "aemode", "Exposure mode", SetCommand2A_1, G_GAIN, kAeModes, 0,
            "Sends 39 vv with the mode code"), 0, 0),
    at(numeric(WB_GAIN_LIMIT, "gainlimit", "Gain limit", SetCommand2A_1, G_GAIN, 0x04, 0x0F, 0x0F,
               NumFormat::Hex, "Highest gain position the auto exposure may use (hex, 0x4..0xF); sends 2C vv"), 0, 1),
    at(numeric(WB_GAIN, "gain", "Gain", SetCommand2A_1, G_GAIN, 0x00, 0x0F, 0x00, NumFormat::Hex,
               "Gain position, Manual mode (hex, 0x0..0xF: 0 dB .. +28 dB); sends 4C 00 00 0p 0q"), 1, 0),
    at(button(WB_GAIN_RESET, "gainreset", "Gain reset", SetCommand2A_1, G_GAIN, "Back to the default gain (0C 00)"), 1, 1),
    at(button(WB_GAIN_UP,    "gainup",    "Gain up",    SetCommand2A_1, G_GAIN, "Raises the gain one step (0C 02)"), 1, 2),
    at(button(WB_GAIN_DOWN,  "gaindown",  "Gain down",  SetCommand2A_1, G_GAIN, "Lowers the gain one step (0C 03)"), 1, 3),

    at(numeric(WB_IRIS, "iris", "Iris", SetCommand2A_1, G_IRIS, 0x00, 0x11, 0x00, NumFormat::Hex,
               "Iris position, Manual or Iris priority mode (hex, 0x00..0x11: closed .. F1.6); "
               "sends 4B 00 00 0p 0q"), 0, 0),
    at(button(WB_IRIS_RESET, "irisreset", "Iris reset", SetCommand2A_1, G_IRIS, "Back to the default iris (0B 00)"), 0, 1),
    at(button(WB_IRIS_UP,    "irisup",    "Iris up",    SetCommand2A_1, G_IRIS, "Opens the iris one step (0B 02)"), 0, 2),
    at(button(WB_IRIS_DOWN,  "irisdown",  "Iris down",  SetCommand2A_1, G_IRIS, "Closes the iris one step (0B 03)"), 0, 3),
};
// clang-format on

}  // namespace

// The descriptor brings controls and groups together; the group numbers in kControls count from
// the start of this kGroups.
const platform::PanelDesc kWhiteBalancePanel{PANEL_WHITEBALANCE, "whitebalance",
                                             "White balance and gain", kControls, kGroups};

}  // namespace resources
