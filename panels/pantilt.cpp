// The pan-tilt panel, 8x 01 06 .. FF:
//   01 VV WW hh vv FF   drive: hh = 01 left, 02 right, 03 none; vv = 01 up, 02 down, 03 none
//   04 FF home, 05 FF reset
#include "panels/panel_rows.h"
#include "resources/chip_panel.h"

namespace {

using namespace panels;

constexpr Family kPanTilt{SetPanTiltCommand, 2};

constexpr Row drive(int control, uint8_t pan, uint8_t tilt) {
    return row(control, {0x01},
               {lowByte(PT_PAN_SPEED), lowByte(PT_TILT_SPEED), fixed(pan), fixed(tilt)});
}

// clang-format off
constexpr Row kRows[] = {
    drive(PT_UP,        0x03, 0x01),
    drive(PT_DOWN,      0x03, 0x02),
    drive(PT_LEFT,      0x01, 0x03),
    drive(PT_RIGHT,     0x02, 0x03),
    drive(PT_UPLEFT,    0x01, 0x01),
    drive(PT_UPRIGHT,   0x02, 0x01),
    drive(PT_DOWNLEFT,  0x01, 0x02),
    drive(PT_DOWNRIGHT, 0x02, 0x02),
    drive(PT_STOP,      0x03, 0x03),
    row(PT_HOME,  {0x04}),
    row(PT_RESET, {0x05}),
};
// clang-format on

}  // namespace

std::span<const Row> panels::panTiltRows() {
    return kRows;
}

int Tarvik(int panel, int control, int event, void *, int, int) {
    return sendRow(panel, control, event, kRows, kPanTilt);
}
