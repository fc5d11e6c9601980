/*
 * Describes the panel that runs every inquiry, shows the answers in a table and saves, opens,
 * compares or reports them. Each button has a callback of its own, while the table has none and is
 * filled by other code. Saving works on the last complete run; comparing works on the answers
 * shown, which may come from an opened file.
 */
#include "resources/inquire_all_panel.h"

#include "resources/control_kit.h"
#include "resources/panel_ids.h"
#include "resources/panels.h"

namespace resources {

namespace {

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"", 0, 0, 1, 1, 7, 1},
};

// Stop starts dimmed because no inquiries are under way when the panel is built. The seven buttons
// leave their cells unset; the table alone is placed by at(), in row 1.
const ControlDesc kControls[] = {
    button(ALL_AGAIN,   "again",   "Inquire all again",      InquireAllAgain, 0,
           "Asks the selected camera every inquiry again, one at a time, each waiting for its answer or 1 s"),
    dimmed(button(ALL_STOP, "stop", "Stop",                  InquireAllStop,  0,
           "Stops the inquiries under way; those not yet asked are left out")),
    button(ALL_SAVE,    "save",    "Save snapshot...",       SnapshotSave,    0,
           "Saves the answers of the last complete inquire-all as a snapshot file (JSON)"),
    button(ALL_OPEN,    "open",    "Open snapshot...",       SnapshotOpen,    0,
           "Shows a saved snapshot in the table, to compare it in place of the live camera"),
    button(ALL_GOLDEN,  "golden",  "Compare with golden...", SnapshotCompare, 0,
           "Compares the answers shown against a golden snapshot file: same, different or missing"),
    button(ALL_EXCLUDE, "exclude", "Exclude row",            SnapshotExclude, 0,
           "Leaves the current row's inquiry out of the comparison, or takes it back in; kept in the golden file"),
    button(ALL_REPORT,  "report",  "Save test report...",    SnapshotReport,  0,
           "Writes the comparison as a test report, one test case per inquiry: JUnit XML, or CSV for a name ending in .csv"),
    [] { ControlDesc c = at(button(ALL_TABLE, "answers", "Inquiry answers", nullptr, 0,
                                   "One row per inquiry: the raw answer, its meaning, the golden meaning and the verdict; "
                                   "the line under it shows progress and the verdict"), 1, 0);
         // The kit has no constructor for tables, so a button description is built and its kind
         // replaced. The lambda is called on the spot, which lets the change stand inside the
         // initialiser list.
         c.kind = CtrlKind::Table; return c; }(),
};
// clang-format on

}  // namespace

// All controls use group 0, the single untitled group, so a second group would need numbers in the
// table above.
const platform::PanelDesc kInquireAllPanel{PANEL_INQUIRE_ALL, "inquireall", "Inquire all",
                                           kControls, kGroups};

}  // namespace resources
