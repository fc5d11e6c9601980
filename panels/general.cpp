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
    row(GENERAL_FLIP,           command("Picture Flip"),       {onOff()}),
    row(GENERAL_MIRROR,         command("Mirror"),             {onOff()}),
    row(GENERAL_FREEZE,         command("Freeze"),             {onOff()}),
    row(GENERAL_EFFECT,         command("Picture Effect"),     {lowByte()}),
    row(GENERAL_MUTE,           command("Mute"),               {onOff()}),
    row(GENERAL_MUTE_TOGGLE,    command("Mute Toggle")),
    row(GENERAL_DISPLAY,        command("Display"),            {onOff()}),
    row(GENERAL_DISPLAY_TOGGLE, command("Display Toggle")),
    row(GENERAL_LENS_INIT,      command("Lens Initialize")),
    row(GENERAL_CAMERA_ID,      command("Camera ID Write"),    {wordNibbles()}),
    row(GENERAL_DATA_WRITE,     command("Data Write"),         {wordBytes(GENERAL_DATA_FIRST), wordBytes(GENERAL_DATA_SECOND)}),
    row(GENERAL_ZOOMFOCUS_SET,  command("Zoom Focus Direct"),  {wordNibbles(GENERAL_ZOOM_POS), wordNibbles(GENERAL_FOCUS_POS)}),
    speedRow(GENERAL_ATTR_SET,  "Title Attributes", GENERAL_ATTR_LINE,
             {fixed(0x00), lowByte(GENERAL_ATTR_POSITION), lowByte(GENERAL_ATTR_COLOUR),
              lowByte(GENERAL_ATTR_BLINK), fixed(0x00, 6)}),
    speedRow(GENERAL_TITLE_CLEAR, "Title Clear", GENERAL_DISPLAY_LINE),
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

// The two title-character commands and the two title-display commands, each with its line
// byte's base (2m, 3m).
constexpr const visca::CommandRow *kTitleHalves[] = {
    &visca::commandNamed("Title Characters 1-10"), &visca::commandNamed("Title Characters 11-20")};
constexpr const visca::CommandRow &kTitleOn = visca::commandNamed("Title on");
constexpr const visca::CommandRow &kTitleOff = visca::commandNamed("Title off");

// The command byte of a camera command row (73, 74) and its line byte for line `line`.
void putTitleBytes(CommandFrame &frame, const visca::CommandRow &command, int line) {
    frame.data[0] = command.pattern[kCameraPrefix.length];
    frame.data[1] = static_cast<uint8_t>(command.fields[0].a + (line & 0xFF));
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
        putTitleBytes(f, *kTitleHalves[half], line);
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
    putTitleBytes(frame, on ? kTitleOn : kTitleOff, line);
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
