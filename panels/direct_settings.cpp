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
#include "visca/command_table.h"
#include "visca/header.h"

namespace {

uint8_t lowByteOf(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, v);
    return static_cast<uint8_t>(v & 0xFF);
}

// 8x and the fixed bytes of `command`; the address is read before any value.
int putHead(uint8_t *frame, const visca::CommandRow &command) {
    int n = 0;
    frame[n++] = visca::commandHeader(deviceAddress());
    for (int i = 0; i < command.patternLength; ++i)
        frame[n++] = command.pattern[static_cast<size_t>(i)];
    return n;
}

// The head of a command whose fields are zero bytes and one value: the control's low byte.
int sendCameraValue(int panel, int control, int event, const visca::CommandRow &command) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t frame[kMaxFrameLength];
    int n = putHead(frame, command);
    for (int i = 0; i < command.fieldCount; ++i) {
        const visca::Field &field = command.fields[static_cast<size_t>(i)];
        if (field.enc != visca::Enc::Zeros) {
            frame[n++] = lowByteOf(panel, control);
            continue;
        }
        for (int k = 0; k < field.a; ++k)
            frame[n++] = 0x00;
    }
    frame[n++] = visca::kTerminator;
    sendFrame(kSetCommandTitle, frame, n);
    return 0;
}

}  // namespace

int Gamma_Setting_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, visca::commandNamed("Gamma"));
}

int color_gain_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, visca::commandNamed("Colour Gain Direct"));
}

int color_hue_callback(int panel, int control, int event, void *, int, int) {
    return sendCameraValue(panel, control, event, visca::commandNamed("Colour Hue Direct"));
}

int Send_test_callback(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t frame[kMaxFrameLength];
    int n = putHead(frame, visca::commandNamed("Test"));
    frame[n++] = lowByteOf(panel, CHIP_TEST_CODE);
    int value = 0;
    GetCtrlVal(panel, CHIP_TEST_VALUE, value);
    int hundreds = value >= 100 ? value / 100 : 0;
    frame[n++] = static_cast<uint8_t>(hundreds & 0xFF);
    frame[n++] = static_cast<uint8_t>((value % 100) & 0xFF);
    frame[n++] = visca::kTerminator;
    sendFrame(kSetCommandTitle, frame, n);
    return 0;
}
