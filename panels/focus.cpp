// The focus panel: 8x 01 04 08 .. (focus drive), 48 0p 0q 0r 0s (focus position),
// 38 .. (auto/manual), 18 .. (one push, infinity), 58 0p (AF sensitivity), 57 0p (AF
// mode), 27 0p 0q 0r 0s (AF times), 28 0p 0q 00 00 (near limit), each followed by FF.
// The focus run-in calls SetCommandFocus for focus near, far and position.
#include "panels/focus.h"

#include "resources/focus_panel.h"

namespace {

using namespace panels;

// clang-format off
constexpr Row kRows[] = {
    row(FOCUS_STOP,            command("Focus Stop")),
    row(FOCUS_FAR,             command("Focus Far")),
    row(FOCUS_NEAR,            command("Focus Near")),
    speedRow(FOCUS_FAR_VARIABLE,  "Focus Far (variable)",  FOCUS_SPEED),
    speedRow(FOCUS_NEAR_VARIABLE, "Focus Near (variable)", FOCUS_SPEED),
    row(FOCUS_POSITION,        command("Focus Direct"),      {wordNibbles()}),
    row(FOCUS_MANUAL,          command("Focus Mode"),        {onOff(visca::kFocusMode, "manual", "auto")}),
    row(FOCUS_AUTO_MANUAL,     command("Focus Auto/Manual Toggle")),
    row(FOCUS_ONE_PUSH,        command("Focus One Push Trigger")),
    row(FOCUS_INFINITY,        command("Focus Infinity")),
    row(FOCUS_AF_SENSITIVITY,  command("AF Sensitivity"),    {onOff(visca::kAfSensitivity, "normal", "low")}),
    row(FOCUS_NORMAL_AF,       command("AF Mode"),           {onOff(visca::kAfMode, "normal", "interval")}),
    row(FOCUS_NORMAL_AF2,      command("AF Mode"),           {onOff(visca::kAfMode, "normal", "interval")}),
    row(FOCUS_ZOOM_TRIGGER_AF, command("AF Mode", "zoom trigger")),
    row(FOCUS_AF_TIME_SET,     command("AF Time"),           {byteNibbles(FOCUS_AF_MOVE_TIME), byteNibbles(FOCUS_AF_INTERVAL)}),
    row(FOCUS_NEAR_LIMIT,      command("Focus Near Limit"),  {byteNibbles(), fixed(0x00, 2)}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::focusRows() { return kRows; }

int SetCommandFocus(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}
