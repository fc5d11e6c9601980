// The white balance and gain panel: 8x 01 04 35 vv (white balance mode), 10 05 (one-push
// trigger), 03/04 .. (R/B gain steps), 43/44 00 00 0p 0q (R/B gain), 39 vv (exposure
// mode), 0C .. / 4C 00 00 0p 0q (gain), 2C vv (gain limit), 0B .. / 4B 00 00 0p 0q (iris),
// each followed by FF.
#include "panels/white_balance.h"

#include "platform/ui.h"
#include "resources/whitebalance_panel.h"

namespace {

using namespace panels;

// The one-push trigger only means something in the one-push white balance mode.
void dimOnePushTrigger(int panel, int control) {
    int mode = 0;
    GetCtrlVal(panel, control, mode);
    SetCtrlAttribute(panel, WB_ONE_PUSH, ATTR_DIMMED, mode != kWbModeOnePush);
}

// clang-format off
constexpr Row kRows[] = {
    row(WB_MODE,        command("White Balance Mode"),             {lowByte()}, dimOnePushTrigger),
    row(WB_ONE_PUSH,    command("White Balance One Push Trigger")),
    row(WB_RGAIN_RESET, command("R Gain", "reset")),
    row(WB_RGAIN_UP,    command("R Gain", "up")),
    row(WB_RGAIN_DOWN,  command("R Gain", "down")),
    row(WB_RGAIN,       command("R Gain Direct"),                  {byteNibbles()}),
    row(WB_BGAIN_RESET, command("B Gain", "reset")),
    row(WB_BGAIN_UP,    command("B Gain", "up")),
    row(WB_BGAIN_DOWN,  command("B Gain", "down")),
    row(WB_BGAIN,       command("B Gain Direct"),                  {byteNibbles()}),
    row(WB_AE_MODE,     command("AE Mode"),                        {lowByte()}),
    row(WB_GAIN_RESET,  command("Gain", "reset")),
    row(WB_GAIN_UP,     command("Gain", "up")),
    row(WB_GAIN_DOWN,   command("Gain", "down")),
    row(WB_GAIN,        command("Gain Direct"),                    {byteNibbles()}),
    row(WB_GAIN_LIMIT,  command("Gain Limit"),                     {lowByte()}),
    row(WB_IRIS_RESET,  command("Iris", "reset")),
    row(WB_IRIS_UP,     command("Iris", "up")),
    row(WB_IRIS_DOWN,   command("Iris", "down")),
    row(WB_IRIS,        command("Iris Direct"),                    {byteNibbles()}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::whiteBalanceRows() { return kRows; }

int SetCommand2A_1(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}
