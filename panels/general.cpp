// The general settings panel: 8x 01 04 .. FF frames from its switches, the camera ID, the
// data write, the zoom and focus position and the on-screen title.
//   73 2m c1..c10 FF, 73 3m c11..c20 FF   title characters (two 16-byte frames)
//   73 1m 00 hh cc bb 00 00 00 00 00 00 FF  title attributes
//   74 1m FF clear, 74 2m/3m FF on/off      title display
// The privacy panel's controls only run the guard.
#include "app/quelvane.h"
#include "panels/panel_rows.h"
#include "platform/ui.h"
#include "resources/general_panel.h"

namespace {

using namespace panels;

// clang-format off
constexpr Row kRows[] = {
    row(GENERAL_FLIP,           {0x66}, {onOff(0x02, 0x03)}),
    row(GENERAL_MIRROR,         {0x61}, {onOff(0x02, 0x03)}),
    row(GENERAL_FREEZE,         {0x62}, {onOff(0x02, 0x03)}),
    row(GENERAL_EFFECT,         {0x63}, {lowByte()}),
    row(GENERAL_MUTE,           {0x75}, {onOff(0x02, 0x03)}),
    row(GENERAL_MUTE_TOGGLE,    {0x75, 0x10}),
    row(GENERAL_DISPLAY,        {0x15}, {onOff(0x02, 0x03)}),
    row(GENERAL_DISPLAY_TOGGLE, {0x15, 0x10}),
    row(GENERAL_LENS_INIT,      {0x19, 0x01}),
    row(GENERAL_CAMERA_ID,      {0x22}, {wordNibbles()}),
    row(GENERAL_DATA_WRITE,     {0x23}, {wordBytes(GENERAL_DATA_FIRST), wordBytes(GENERAL_DATA_SECOND)}),
    row(GENERAL_ZOOMFOCUS_SET,  {0x47}, {wordNibbles(GENERAL_ZOOM_POS), wordNibbles(GENERAL_FOCUS_POS)}),
    row(GENERAL_ATTR_SET,       {0x73}, {plus(0x10, GENERAL_ATTR_LINE), fixed(0x00),
                                         lowByte(GENERAL_ATTR_POSITION), lowByte(GENERAL_ATTR_COLOUR),
                                         lowByte(GENERAL_ATTR_BLINK), fixed(0x00, 6)}),
    row(GENERAL_TITLE_CLEAR,    {0x74}, {plus(0x10, GENERAL_DISPLAY_LINE)}),
};
// clang-format on

constexpr int kTitleFrameLength = 16;
constexpr int kCharsPerFrame = kTitleCharacters / 2;

void lowBytes(int panel, int first, int count, uint8_t *out) {
    for (int i = 0; i < count; ++i) {
        int v = 0;
        GetCtrlVal(panel, first + i, v);
        out[i] = static_cast<uint8_t>(v & 0xFF);
    }
}

// The characters go out in two frames, the first ten with line byte 0x20 + m, the rest
// with 0x30 + m, back to back without waiting for a reply.
void sendTitleCharacters(int panel, uint8_t address) {
    int line = 0;
    GetCtrlVal(panel, GENERAL_TITLE_LINE, line);
    uint8_t chars[kTitleCharacters];
    lowBytes(panel, GENERAL_TITLE_CHAR1, kTitleCharacters, chars);
    for (int half = 0; half < 2; ++half) {
        CommandFrame f;
        f.address = address;
        f.data[0] = 0x73;
        f.data[1] = static_cast<uint8_t>(0x20 + 0x10 * half + (line & 0xFF));
        for (int i = 0; i < kCharsPerFrame; ++i) f.data[2 + i] = chars[half * kCharsPerFrame + i];
        f.length = kTitleFrameLength;
        SetCommand(f);
    }
}

// On/off of a title line: 74 2m FF when the switch is on, 74 3m FF when off.
void sendTitleDisplay(int panel, uint8_t address) {
    int on = 0, line = 0;
    GetCtrlVal(panel, GENERAL_TITLE_DISPLAY, on);
    GetCtrlVal(panel, GENERAL_DISPLAY_LINE, line);
    CommandFrame frame;
    frame.address = address;
    frame.data[0] = 0x74;
    frame.data[1] = static_cast<uint8_t>((on ? 0x20 : 0x30) + (line & 0xFF));
    frame.length = 6;
    SetCommand(frame);
}

// clang-format off
constexpr OwnFrame kOwnFrames[] = {
    {GENERAL_TITLE_SET,     sendTitleCharacters, "two frames of ten characters from one commit"},
    {GENERAL_TITLE_DISPLAY, sendTitleDisplay,    "the line byte adds the switch (0x20 on, 0x30 off) to the line"},
};
// clang-format on

}  // namespace

std::span<const Row> panels::generalRows() {
    return kRows;
}
std::span<const OwnFrame> panels::generalOwnFrames() {
    return kOwnFrames;
}

int SetCommandGeneral(int panel, int control, int event, void *, int, int) {
    return sendOwnOrRow(panel, control, event, kOwnFrames, kRows);
}

int SetCommandPrivacy(int, int, int event, void *, int, int) {
    uint8_t address = 0;
    if (event == EVENT_COMMIT) portGuard(address);
    return 0;
}
