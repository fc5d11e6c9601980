#include "app/machine_type.h"

#include "platform/ui.h"
#include "resources/chip_panel.h"
#include "resources/general_panel.h"
#include "resources/other_panel.h"
#include "resources/panel_ids.h"
#include "resources/zoom_panel.h"

namespace {

// Applied in this order; the focus position's maximum and minimum come before its value
// so that the value lands inside the new range.
// clang-format off
constexpr MachineRow kRows[] = {
    {PANEL_GENERAL, GENERAL_ZOOM_POS,  ATTR_MAX_VALUE, 0x7AC0, 0xFFFF},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, ATTR_MAX_VALUE, 0xD000, 0xD000},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, ATTR_MIN_VALUE, 0x1000, 0x1000},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, kMachineValue,  0x1000, 0x1000},
    {PANEL_ZOOM,    ZOOM_POSITION,     ATTR_MAX_VALUE, 0x4000, 0x7AC0},
    {PANEL_CHIP,    CHIP_GAMMA,        ATTR_MAX_VALUE, 4,      5},
    {PANEL_OTHER,   OTHER_MEM_NUMBER,  ATTR_MAX_VALUE, 5,      99},
};
// clang-format on

}  // namespace

std::span<const MachineRow> machineRows() { return kRows; }
