#include "app/machine_type.h"

#include <array>

#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/zoom_panel.h"

namespace {

// clang-format off
// Rows join as the panels that own the controls are added: the general settings
// panel's zoom and focus positions, the gamma control and the other settings panel's
// memory number.
constexpr MachineRow kRows[] = {
    {PANEL_ZOOM, ZOOM_POSITION, ATTR_MAX_VALUE, 0x4000, 0x7AC0},
};
// clang-format on

}  // namespace

std::span<const MachineRow> machineRows() { return kRows; }
