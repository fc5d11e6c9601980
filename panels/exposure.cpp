// The exposure panel: 8x 01 04 0D .. / 4D 00 00 0p 0q (brightness), 0A .. / 4A 00 00 0p 0q
// (shutter), 3E 0p, 0E .. / 4E 00 00 0p 0q (exposure compensation), 59 0p and
// 29 0p 0q 0r 0s (spot exposure), 33 0p (backlight), 5A 0p (slow shutter), 5D vv
// (exposure response), 02 .. / 42 00 00 0p 0q (aperture), each followed by FF.
#include "panels/exposure.h"

#include "platform/ui.h"
#include "resources/exposure_panel.h"

namespace {

using namespace panels;

// clang-format off
constexpr Row kRows[] = {
    row(EXP_BRIGHT_RESET,   {0x0D, 0x00}),
    row(EXP_BRIGHT_UP,      {0x0D, 0x02}),
    row(EXP_BRIGHT_DOWN,    {0x0D, 0x03}),
    row(EXP_BRIGHT,         {0x4D, 0x00, 0x00}, {byteNibbles()}),
    row(EXP_SHUTTER_RESET,  {0x0A, 0x00}),
    row(EXP_SHUTTER_UP,     {0x0A, 0x02}),
    row(EXP_SHUTTER_DOWN,   {0x0A, 0x03}),
    row(EXP_SHUTTER_50HZ,   {0x4A, 0x00, 0x00}, {byteNibbles()}),
    row(EXP_SHUTTER_60HZ,   {0x4A, 0x00, 0x00}, {byteNibbles()}),
    row(EXP_COMP_SWITCH,    {0x3E},             {onOff(0x02, 0x03)}),
    row(EXP_COMP_RESET,     {0x0E, 0x00}),
    row(EXP_COMP_UP,        {0x0E, 0x02}),
    row(EXP_COMP_DOWN,      {0x0E, 0x03}),
    row(EXP_COMP,           {0x4E, 0x00, 0x00}, {byteNibbles()}),
    row(EXP_SPOT_SWITCH,    {0x59},             {onOff(0x02, 0x03)}),
    row(EXP_SPOT_SET,       {0x29},             {byteNibbles(EXP_SPOT_X), byteNibbles(EXP_SPOT_Y)}),
    row(EXP_BACKLIGHT,      {0x33},             {onOff(0x02, 0x03)}),
    row(EXP_SLOW_SHUTTER,   {0x5A},             {onOff(0x02, 0x03)}),
    row(EXP_RESPONSE,       {0x5D},             {lowByte()}),
    row(EXP_APERTURE_RESET, {0x02, 0x00}),
    row(EXP_APERTURE_UP,    {0x02, 0x02}),
    row(EXP_APERTURE_DOWN,  {0x02, 0x03}),
    row(EXP_APERTURE,       {0x42, 0x00, 0x00}, {byteNibbles()}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::exposureRows() { return kRows; }

int SetCommand2A_2(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}

// Shows the shutter list of the chosen mains frequency (0: the first list) and hides the
// other. It sends nothing, so it works with the port closed too.
int SelAcFrequence(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int frequency = 0;
    GetCtrlVal(panel, control, frequency);
    SetCtrlAttribute(panel, EXP_SHUTTER_50HZ, ATTR_VISIBLE, frequency == 0);
    SetCtrlAttribute(panel, EXP_SHUTTER_60HZ, ATTR_VISIBLE, frequency != 0);
    return 0;
}
