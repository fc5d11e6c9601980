// The camera power switch of the main panel: 8x 01 04 00 0p FF, p = 2 on, 3 standby.
#include "app/quelvane.h"
#include "panels/panel_rows.h"
#include "resources/main_panel.h"

namespace {

// clang-format off
constexpr panels::Row kRows[] = {
    panels::row(MAIN_CAMPOWER, panels::command("Power"), {panels::onOff(visca::kPower, "on", "standby")}),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::powerRows() { return kRows; }

int SetCommandFun(int, int control, int event, void *, int, int) {
    return panels::sendRow(mainPanel, control, event, kRows);
}
