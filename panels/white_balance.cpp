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
    row(WB_MODE,        {0x35},             {lowByte()}, dimOnePushTrigger),
    row(WB_ONE_PUSH,    {0x10, 0x05}),
    row(WB_RGAIN_RESET, {0x03, 0x00}),
    row(WB_RGAIN_UP,    {0x03, 0x02}),
    row(WB_RGAIN_DOWN,  {0x03, 0x03}),
    row(WB_RGAIN,       {0x43, 0x00, 0x00}, {byteNibbles()}),
    row(WB_BGAIN_RESET, {0x04, 0x00}),
    row(WB_BGAIN_UP,    {0x04, 0x02}),
    row(WB_BGAIN_DOWN,  {0x04, 0x03}),
    row(WB_BGAIN,       {0x44, 0x00, 0x00}, {byteNibbles()}),
    row(WB_AE_MODE,     {0x39},             {lowByte()}),
    row(WB_GAIN_RESET,  {0x0C, 0x00}),
    row(WB_GAIN_UP,     {0x0C, 0x02}),
    row(WB_GAIN_DOWN,   {0x0C, 0x03}),
    row(WB_GAIN,        {0x4C, 0x00, 0x00}, {byteNibbles()}),
    row(WB_GAIN_LIMIT,  {0x2C},             {lowByte()}),
    row(WB_IRIS_RESET,  {0x0B, 0x00}),
    row(WB_IRIS_UP,     {0x0B, 0x02}),
    row(WB_IRIS_DOWN,   {0x0B, 0x03}),
    row(WB_IRIS,        {0x4B, 0x00, 0x00}, {byteNibbles()}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::whiteBalanceRows() { return kRows; }

int SetCommand2A_1(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}
