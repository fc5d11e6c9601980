// The chip-register panel, 8x 99 .. FF (image-processor register family):
//   CC nn FF                          chip command nn
//   kk 0r 0r 0r 0r 0v 0v FF           register write: command byte, register, value
// The register value sends on its commit and on a right click; a right click on any
// other control runs the guard and sends nothing.
#include "panels/own_frame.h"
#include "panels/panel_rows.h"
#include "platform/ui.h"
#include "resources/chip_panel.h"

namespace {

using namespace panels;

constexpr Family kRegisters{SetNVP2400Command, 1};

// clang-format off
constexpr Row kRows[] = {
    row(CHIP_CMD01,     command("Chip Command", kRegisterPrefix),        {fixed(0x01)}),
    row(CHIP_CMD02,     command("Chip Command", kRegisterPrefix),        {fixed(0x02)}),
    row(CHIP_CMD04,     command("Chip Command", kRegisterPrefix),        {fixed(0x04)}),
    row(CHIP_CMD08,     command("Chip Command", kRegisterPrefix),        {fixed(0x08)}),
    row(CHIP_CMD10,     command("Chip Command", kRegisterPrefix),        {fixed(0x10)}),
    row(CHIP_REG_VALUE, command("Chip Register Write", kRegisterPrefix), {lowByte(CHIP_CMD_BYTE), wordNibbles(CHIP_REG_NUMBER), byteNibbles()}),
};
// clang-format on

}  // namespace

std::span<const Row> panels::chipRows() {
    return kRows;
}

int NVP2400(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_RIGHT_CLICK) return sendRow(panel, control, event, kRows, kRegisters);
    if (control == CHIP_REG_VALUE) return sendRow(panel, control, EVENT_COMMIT, kRows, kRegisters);
    uint8_t address = 0;
    portGuard(address);
    return 0;
}
