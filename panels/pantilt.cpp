// The pan-tilt panel, 8x 01 06 .. FF:
//   01 VV WW hh vv FF   drive: hh = 01 left, 02 right, 03 none; vv = 01 up, 02 down, 03 none
//   04 FF home, 05 FF reset
#include "panels/panel_rows.h"
#include "resources/chip_panel.h"

namespace {

using namespace panels;

constexpr Family kPanTilt{SetPanTiltCommand, 2};

// The direction's two bytes are the nibbles of its value in the drive table (0x31: 03 01).
consteval Row drive(int control, std::string_view direction) {
    const uint8_t pq = visca::valueNamed(visca::kDriveDirection, direction);
    return row(control, command("Pan-tilt Drive", kPanTiltPrefix),
               {lowByte(PT_PAN_SPEED), lowByte(PT_TILT_SPEED), fixed(pq >> 4), fixed(pq & 0x0F)});
}

// clang-format off
constexpr Row kRows[] = {
    drive(PT_UP,        "up"),
    drive(PT_DOWN,      "down"),
    drive(PT_LEFT,      "left"),
    drive(PT_RIGHT,     "right"),
    drive(PT_UPLEFT,    "up-left"),
    drive(PT_UPRIGHT,   "up-right"),
    drive(PT_DOWNLEFT,  "down-left"),
    drive(PT_DOWNRIGHT, "down-right"),
    drive(PT_STOP,      "stop"),
    row(PT_HOME,  command("Pan-tilt Home", kPanTiltPrefix)),
    row(PT_RESET, command("Pan-tilt Reset", kPanTiltPrefix)),
};
// clang-format on

}  // namespace

std::span<const Row> panels::panTiltRows() {
    return kRows;
}

int Tarvik(int panel, int control, int event, void *, int, int) {
    return sendRow(panel, control, event, kRows, kPanTilt);
}
