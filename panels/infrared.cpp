// The infrared remote-control reception switch: IR_Receive 8x 01 06 08 0p FF, p = 2 on,
// 3 off, sent through the pan-tilt family sender that takes the frame by reference.
#include "app/quelvane.h"
#include "panels/panel_rows.h"
#include "platform/ui.h"
#include "resources/raw_panel.h"

namespace {

// The row names the switch itself, so whichever control of the panel fires the
// callback, the switch's value decides what is sent.
// clang-format off
constexpr panels::Row kInfraredRows[] = {
    panels::row(RAW_IR, panels::command("IR Receive", panels::kPanTiltPrefix), {panels::onOff(RAW_IR)}),
};
// clang-format on

// 01 06 in front of the data; SetIRcmd itself is called below by reference.
constexpr panels::Family kInfrared{nullptr, 2};

}  // namespace

std::span<const panels::Row> panels::infraredRows() { return kInfraredRows; }

int SetIR(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t address = deviceAddress();
    if (!portConnected()) return 0;
    CommandFrame frame;
    if (panels::frameOfRow(panel, kInfraredRows[0], kInfrared, address, frame)) SetIRcmd(frame);
    return 0;
}
