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
    row(FOCUS_STOP,            {0x08, 0x00}),
    row(FOCUS_FAR,             {0x08, 0x02}),
    row(FOCUS_NEAR,            {0x08, 0x03}),
    row(FOCUS_FAR_VARIABLE,    {0x08},       {plus(0x20, FOCUS_SPEED)}),
    row(FOCUS_NEAR_VARIABLE,   {0x08},       {plus(0x30, FOCUS_SPEED)}),
    row(FOCUS_POSITION,        {0x48},       {wordNibbles()}),
    row(FOCUS_MANUAL,          {0x38},       {onOff(0x03, 0x02)}),
    row(FOCUS_AUTO_MANUAL,     {0x38, 0x10}),
    row(FOCUS_ONE_PUSH,        {0x18, 0x01}),
    row(FOCUS_INFINITY,        {0x18, 0x02}),
    row(FOCUS_AF_SENSITIVITY,  {0x58},       {onOff(0x02, 0x03)}),
    row(FOCUS_NORMAL_AF,       {0x57},       {onOff(0x00, 0x01)}),
    row(FOCUS_NORMAL_AF2,      {0x57},       {onOff(0x00, 0x01)}),
    row(FOCUS_ZOOM_TRIGGER_AF, {0x57, 0x02}),
    row(FOCUS_AF_TIME_SET,     {0x27},       {byteNibbles(FOCUS_AF_MOVE_TIME), byteNibbles(FOCUS_AF_INTERVAL)}),
    row(FOCUS_NEAR_LIMIT,      {0x28},       {byteNibbles(), fixed(0x00, 2)}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::focusRows() { return kRows; }

int SetCommandFocus(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}
