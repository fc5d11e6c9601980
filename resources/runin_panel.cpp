#include "resources/runin_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

enum Group { G_RUNIN };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Multi-machine run-in", 0, 0, 1, 1, 3},
    {"",                     1, 0, 1, 1, 1, 1},  // keeps the group at the top of the page
};

const ControlDesc kControls[] = {
    button(RUNIN_CHECK, "check", "Check devices", RunIn_ChkDevicesButton, G_RUNIN,
           "Sends the address set 88 30 01 FF and counts the cameras on the chain (1..7) "
           "from its answer; the run-in then moves cameras 1..n through their pan-tilt "
           "positions and logs every command not acknowledged in time or by the wrong camera"),
    timer(RUNIN_TIMER,  "timer", "Run-in step timer", RunIn_Timer_CB, kRunInTickMs, true),
    dimmed(numeric(RUNIN_COUNT, "count", "Cameras counted", nullptr, G_RUNIN, 0, 7, 0,
                   NumFormat::Decimal, "Cameras driven by the run-in (decimal, 0..7; 0 until a check succeeds)")),
    dimmed(numeric(RUNIN_STEP, "step", "Run-in step", nullptr, G_RUNIN, 0, 16, 0,
                   NumFormat::Decimal, "Step of the run-in cycle (decimal, 0..16): 0 at start, 10 the centre position, then 11..16 for ever")),
};
// clang-format on

}  // namespace

const platform::PanelDesc kRunInPanel{PANEL_RUNIN, "runin", "Run-in", kControls, kGroups};

}  // namespace resources
