/*
 * Describes two operator panels as constant tables: one for chip registers and direct settings,
 * one for pan-tilt. Each control row joins an id, a name, a label, a callback and a group number
 * with a hint that spells out the frame or value range. The panel descriptors at the end tie each
 * control table to its group table. No frame is built here; that is left to the callbacks, so a
 * hint has to be kept in step with them by hand.
 */
#include "resources/chip_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// The values follow the row order of kGroups (G_CHIP is 0, its first row), so a group inserted or
// moved there needs the same change here.
enum Group { G_CHIP, G_REGISTER, G_DIRECT };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Chip commands",                                  0, 0, 1, 1, 1},
    {"Register write (Enter or right click on the value sends)", 0, 1, 1, 1, 1},
    {"Direct settings (written even with the port closed)",      0, 2, 1, 1, 1},
};

// The three register fields share one callback. By the hints, command byte AB, register 0123 and
// value 4F go out as 8x 99 AB 00 01 02 03 04 0F FF. Test code and test value have no callback of
// their own; only the send button beside them does. The limit 9999 keeps both decimal halves of
// the test value within a byte, since 99 is 0x63.
const ControlDesc kControls[] = {
    button(CHIP_CMD01, "cmd01", "Chip command 01", NVP2400, G_CHIP, "8x 99 CC 01 FF"),
    button(CHIP_CMD02, "cmd02", "Chip command 02", NVP2400, G_CHIP, "8x 99 CC 02 FF"),
    button(CHIP_CMD04, "cmd04", "Chip command 04", NVP2400, G_CHIP, "8x 99 CC 04 FF"),
    button(CHIP_CMD08, "cmd08", "Chip command 08", NVP2400, G_CHIP, "8x 99 CC 08 FF"),
    button(CHIP_CMD10, "cmd10", "Chip command 10", NVP2400, G_CHIP, "8x 99 CC 10 FF"),

    hexByte(CHIP_CMD_BYTE,   "cmdbyte",   "Command byte",    NVP2400, G_REGISTER, 0xAB, "kk of the register write (hex, 0x00..0xFF)"),
    hexWord(CHIP_REG_NUMBER, "regnumber", "Register number", NVP2400, G_REGISTER, 0, "Image-processor register (hex, 0x0000..0xFFFF); sent as four nibbles"),
    hexByte(CHIP_REG_VALUE,  "regvalue",  "Register value",  NVP2400, G_REGISTER, 0,
            "Value to write (hex, 0x00..0xFF); Enter or right click sends 8x 99 kk 0r 0r 0r 0r 0v 0v FF"),

    numeric(CHIP_GAMMA,      "gamma",     "Gamma",       Gamma_Setting_callback, G_DIRECT, 0, 4, 0, NumFormat::Hex,
            "Gamma curve (hex, 0x0..0x4 (machine type 1) or 0x0..0x5 (machine type 2)); sends 8x 01 04 5B gg FF"),
    hexByte(CHIP_COLOR_GAIN, "colorgain", "Colour gain", color_gain_callback, G_DIRECT, 0,
            "Colour gain (hex, 0x00..0xFF); sends 8x 01 04 49 00 00 00 gg FF"),
    hexByte(CHIP_COLOR_HUE,  "colorhue",  "Colour hue",  color_hue_callback, G_DIRECT, 0,
            "Colour hue (hex, 0x00..0xFF); sends 8x 01 04 4F 00 00 00 vv FF"),
    hexByte(CHIP_TEST_CODE,  "testcode",  "Test code",   nullptr, G_DIRECT, 0, "aa of the test frame (hex, 0x00..0xFF)"),
    numeric(CHIP_TEST_VALUE, "testvalue", "Test value",  nullptr, G_DIRECT, 0, 9999, 0, NumFormat::Decimal,
            "Test value (decimal, 0..9999); split in decimal into hundreds and the rest (1234 -> 0C 22)"),
    button(CHIP_TEST_SEND,   "testsend",  "Send test",   Send_test_callback, G_DIRECT, "8x 01 05 04 aa hh ll FF"),
};

// The pan-tilt controls name these groups by plain row number: 0 for Direction, 1 for Position, 2
// for Speed. Reordering the rows would move the controls to other headings.
constexpr platform::GroupDesc kPanTiltGroups[] = {
    {"Direction",        0, 0, 2, 1, 3},
    {"Position",         0, 1, 1, 1, 1},
    {"Speed",            1, 1, 1, 1, 1},
};

// One direction button: fixes the callback and group 0, and places it at `row`, `col` of the
// direction grid.
constexpr ControlDesc drive(int id, const char *name, const char *label, int row, int col,
                            const char *hint) {
    return at(button(id, name, label, Tarvik, 0, hint), row, col);
}

// The grid position mirrors the direction bytes in the hint. The first is 01 for left, 02 for
// right and 03 for no pan; the second is 01 for up, 02 for down and 03 for no tilt. Up-left is
// therefore 01 01 at row 0, column 0, and stop is 03 03 in the centre. Both speeds start at half
// their maximum, 0x0C of 0x18 and 0x0A of 0x14, and cannot go below 1.
const ControlDesc kPanTiltControls[] = {
    drive(PT_UPLEFT,    "upleft",    "Up-left",    0, 0, "8x 01 06 01 VV WW 01 01 FF"),
    drive(PT_UP,        "up",        "Up",         0, 1, "8x 01 06 01 VV WW 03 01 FF"),
    drive(PT_UPRIGHT,   "upright",   "Up-right",   0, 2, "8x 01 06 01 VV WW 02 01 FF"),
    drive(PT_LEFT,      "left",      "Left",       1, 0, "8x 01 06 01 VV WW 01 03 FF"),
    drive(PT_STOP,      "stop",      "Stop pan-tilt", 1, 1, "8x 01 06 01 VV WW 03 03 FF"),
    drive(PT_RIGHT,     "right",     "Right",      1, 2, "8x 01 06 01 VV WW 02 03 FF"),
    drive(PT_DOWNLEFT,  "downleft",  "Down-left",  2, 0, "8x 01 06 01 VV WW 01 02 FF"),
    drive(PT_DOWN,      "down",      "Down",       2, 1, "8x 01 06 01 VV WW 03 02 FF"),
    drive(PT_DOWNRIGHT, "downright", "Down-right", 2, 2, "8x 01 06 01 VV WW 02 02 FF"),
    button(PT_HOME,  "home",  "Home",  Tarvik, 1, "8x 01 06 04 FF"),
    button(PT_RESET, "reset", "Reset", Tarvik, 1, "8x 01 06 05 FF"),
    numeric(PT_PAN_SPEED,  "panspeed",  "Pan speed",  Tarvik, 2, 1, 0x18, 0x0C, NumFormat::Hex, "VV of the drive frames (hex, 0x01..0x18: slow .. fast)"),
    numeric(PT_TILT_SPEED, "tiltspeed", "Tilt speed", Tarvik, 2, 1, 0x14, 0x0A, NumFormat::Hex, "WW of the drive frames (hex, 0x01..0x14: slow .. fast)"),
};
// clang-format on

}  // namespace

// A const at namespace scope is local to its source unless an extern declaration comes first, so
// other sources can link to these two descriptors only with one in an included header.
const platform::PanelDesc kChipPanel{PANEL_CHIP, "chip", "Chip registers", kControls, kGroups};
const platform::PanelDesc kPanTiltPanel{PANEL_PANTILT, "pantilt", "Pan-tilt", kPanTiltControls,
                                        kPanTiltGroups};

}  // namespace resources
