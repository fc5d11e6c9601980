#include "app/machine_type.h"

#include <array>

#include "platform/ui.h"
#include "resources/panel_ids.h"

namespace {

// clang-format off
// Rows join as the panels that own the controls are added: the general settings
// panel's zoom and focus positions, the zoom panel's zoom position, the gamma control
// and the other settings panel's memory number.
constexpr std::array<MachineRow, 0> kRows{};
// clang-format on

}  // namespace

std::span<const MachineRow> machineRows() { return kRows; }
