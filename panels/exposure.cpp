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
    row(EXP_BRIGHT_RESET,   command("Bright", "reset")),
    row(EXP_BRIGHT_UP,      command("Bright", "up")),
    row(EXP_BRIGHT_DOWN,    command("Bright", "down")),
    row(EXP_BRIGHT,         command("Bright Direct"),                     {byteNibbles()}),
    row(EXP_SHUTTER_RESET,  command("Shutter", "reset")),
    row(EXP_SHUTTER_UP,     command("Shutter", "up")),
    row(EXP_SHUTTER_DOWN,   command("Shutter", "down")),
    row(EXP_SHUTTER_50HZ,   command("Shutter Direct"),                    {byteNibbles()}),
    row(EXP_SHUTTER_60HZ,   command("Shutter Direct"),                    {byteNibbles()}),
    row(EXP_COMP_SWITCH,    command("Exposure Compensation Mode"),        {onOff()}),
    row(EXP_COMP_RESET,     command("Exposure Compensation", "reset")),
    row(EXP_COMP_UP,        command("Exposure Compensation", "up")),
    row(EXP_COMP_DOWN,      command("Exposure Compensation", "down")),
    row(EXP_COMP,           command("Exposure Compensation Direct"),      {byteNibbles()}),
    row(EXP_SPOT_SWITCH,    command("Spot AE"),                           {onOff()}),
    row(EXP_SPOT_SET,       command("Spot AE Position"),                  {byteNibbles(EXP_SPOT_X), byteNibbles(EXP_SPOT_Y)}),
    row(EXP_BACKLIGHT,      command("Backlight"),                         {onOff()}),
    row(EXP_SLOW_SHUTTER,   command("Slow Shutter"),                      {onOff()}),
    row(EXP_RESPONSE,       command("Exposure Response"),                 {lowByte()}),
    row(EXP_APERTURE_RESET, command("Aperture", "reset")),
    row(EXP_APERTURE_UP,    command("Aperture", "up")),
    row(EXP_APERTURE_DOWN,  command("Aperture", "down")),
    row(EXP_APERTURE,       command("Aperture Direct"),                   {byteNibbles()}),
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
