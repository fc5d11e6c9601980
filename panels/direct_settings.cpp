// Gamma, colour gain, colour hue and the test frame. Each callback lays out its whole
// frame and writes it itself without looking at the port first, so with the port closed
// the log shows the transmit error and then the frame.
//   8x 01 04 5B gg FF            gamma
//   8x 01 04 49 00 00 00 gg FF   colour gain
//   8x 01 04 4F 00 00 00 vv FF   colour hue
//   8x 01 05 04 aa hh ll FF      test: hh ll = the value's hundreds and the rest, in decimal
#include "app/quelvane.h"
#include "platform/ui.h"
#include "protocol/command_frame.h"
#include "protocol/frame_io.h"
#include "resources/chip_panel.h"

namespace {

uint8_t lowByteOf(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, v);
    return static_cast<uint8_t>(v & 0xFF);
}

// 8x 01 04 code, `zeros` bytes 00, the control's low byte, FF; the address is read
// before the value.
int sendCameraValue(int panel, int control, int event, uint8_t code, int zeros) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t frame[kMaxFrameLength];
    int n = 0;
    frame[n++] = static_cast<uint8_t>(0x80 + deviceAddress());
    frame[n++] = 0x01;
    frame[n++] = 0x04;
    frame[n++] = code;
    for (int i = 0; i < zeros; ++i)
        frame[n++] = 0x00;
    frame[n++] = lowByteOf(panel, control);
    frame[n++] = 0xFF;
    sendFrame(kSetCommandTitle, frame, n);
    return 0;
}

}  // namespace

int Gamma_Setting_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, 0x5B, 0);
}

int color_gain_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, 0x49, 3);
}

int color_hue_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, 0x4F, 3);
}

int Send_test_callback(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t code = lowByteOf(panel, CHIP_TEST_CODE);
    int value = 0;
    GetCtrlVal(panel, CHIP_TEST_VALUE, value);
    int hundreds = value >= 100 ? value / 100 : 0;
    int rest = value % 100;
    const uint8_t frame[] = {static_cast<uint8_t>(0x80 + deviceAddress()),
                             0x01,
                             0x05,
                             0x04,
                             code,
                             static_cast<uint8_t>(hundreds & 0xFF),
                             static_cast<uint8_t>(rest & 0xFF),
                             0xFF};
    sendFrame(kSetCommandTitle, frame, static_cast<int>(sizeof frame));
    return 0;
}
