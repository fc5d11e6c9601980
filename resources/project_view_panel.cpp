/*
 * Describes the project page as constant data: where its groups stand, which controls they hold
 * and which callbacks those call. Editing and running happen behind the callbacks; nothing here
 * changes a project or sends a frame. Related controls share one callback, so their ids carry the
 * difference between, say, undo and redo. The command ring is filled at compile time from the
 * vocabulary's own table, and a timer that starts switched off is there to step a run.
 */
#include "resources/project_view_panel.h"

#include <array>

#include "resources/control_kit.h"
#include "resources/panels.h"
#include "visca/command_table.h"

namespace resources {

namespace {

// Indexes kGroups, so both lists must keep the same order: G_TABLE is 4 and means the fifth,
// untitled entry. In each entry the title is followed by row, column, rows spanned, columns
// spanned and the number of control columns inside. The table's 1, 0, 2, 2 therefore covers rows 1
// and 2 of columns 0 and 1.
enum Group { G_PROJECTS, G_ADD, G_EDIT, G_RUN, G_TABLE };

// clang-format off
// The command table takes the left and the height; the projects and the run stand beside it.
constexpr platform::GroupDesc kGroups[] = {
    {"Loaded projects",  1, 2, 1, 1, 1, 1},
    {"Add a command",    0, 2, 1, 1, 3},
    {"Selected command", 0, 0, 1, 2, 3},
    {"Run",              2, 2, 1, 1, 3},
    {"",                 1, 0, 2, 2, 1, 4},
};

// The vocabulary's commands by name; the value is the row of the command table.
constexpr auto kVocabulary = [] {
    // Sized from the command table, so a command added there gets its ring item with no change
    // here.
    std::array<RingItem, std::size(visca::kCommandRows)> items{};
    // The value is the row number, not a command code: the third row gets value 2. Reordering the
    // rows therefore changes what a given ring value means.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = {visca::kCommandRows[i].name, static_cast<int>(i)};
    return items;
}();

// The values work as a flag. The ring that uses them starts at 1, which is the item "on", not a
// position counted from one.
constexpr RingItem kResponses[] = {{"off", 0}, {"on", 1}};

// Makes a table control out of a button: button() fills in the id, texts, callback, group and
// hint, and only the kind is changed afterwards. Whatever else button() sets stays as it is for a
// button.
ControlDesc table(int id, const char *name, const char *label, CtrlCallback cb, int group,
                  const char *hint) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    c.kind = CtrlKind::Table;
    return c;
}

// The 48-character boxes fit a 16-byte frame: 16 pairs and 15 blanks make 47. Ten characters hold
// 4294967295, but also 9999999999, so the length alone does not keep Wait and Repeat in range.
// Loops starts at 1, a single pass, because 0 means no end. Pause and Stop start dimmed, and the 5
// ms tick timer starts disabled, so it has to be switched on before a run can step.
const ControlDesc kControls[] = {
    table(PROJVIEW_PROJECTS, "projects", "Projects", ProjectViewSwitch, G_PROJECTS,
          "The projects loaded or created in this session; choose one to show and edit it (* = unsaved changes)"),
    text(PROJVIEW_ADD_HEX,      "addhex",  "Frame (hex)", ProjectViewAdd, G_ADD, 48,
         "A frame as the raw command box takes it: 8x ... FF, at most 16 bytes; Enter adds it after the selected command"),
    button(PROJVIEW_ADD_FRAME,  "addframe", "Add frame", ProjectViewAdd, G_ADD,
           "Adds the typed frame after the selected command"),
    at(ring(PROJVIEW_VOCABULARY, "vocabulary", "Command", ProjectViewVocabulary, G_ADD, kVocabulary, 0,
            "A command of the vocabulary, laid out for the camera selected on the main panel"), 1, 0),
    at(text(PROJVIEW_VALUES,    "values",  "Values", ProjectViewAdd, G_ADD, 48,
            "The command's values in order, blank-separated: numbers (decimal or 0x hex) or names such as on"), 2, 0),
    at(button(PROJVIEW_ADD_COMMAND, "addcommand", "Add command", ProjectViewAdd, G_ADD,
              "Adds the chosen command with its values after the selected command"), 2, 2),
    text(PROJVIEW_FRAME,    "frame",    "Frame",      ProjectViewField, G_EDIT, 48,
         "The stored frame in hex (8x ... FF, at most 16 bytes); Enter takes it"),
    text(PROJVIEW_WAIT,     "wait",     "Wait (ms)",  ProjectViewField, G_EDIT, 10,
         "Milliseconds to wait after each sending of the frame (and its reply), 0 to 4294967295; Enter takes it"),
    text(PROJVIEW_REPEAT,   "repeat",   "Repeat",     ProjectViewField, G_EDIT, 10,
         "Times the frame is sent (0 and 1 both send it once), up to 4294967295; Enter takes it"),
    ring(PROJVIEW_RESPONSE, "response", "GetResponse", ProjectViewField, G_EDIT, kResponses, 1,
         "On: each sending waits for the camera's acknowledge and completion (or answer) within the time-out"),
    text(PROJVIEW_HINT,     "hint",     "Hint",       ProjectViewField, G_EDIT, 64,
         "A free description of the command; Enter takes it"),
    button(PROJVIEW_DELETE,    "delete",    "Delete",    ProjectViewEdit, G_EDIT, "Deletes the selected command (Delete key)"),
    button(PROJVIEW_DUPLICATE, "duplicate", "Duplicate", ProjectViewEdit, G_EDIT, "Adds a copy after the selected command (Ctrl+D)"),
    button(PROJVIEW_UP,        "up",        "Move up",   ProjectViewEdit, G_EDIT, "Moves the selected command up (Ctrl+Up)"),
    button(PROJVIEW_DOWN,      "down",      "Move down", ProjectViewEdit, G_EDIT, "Moves the selected command down (Ctrl+Down)"),
    button(PROJVIEW_UNDO,      "undo",      "Undo",      ProjectViewEdit, G_EDIT, "Takes back the last change (Ctrl+Z)"),
    button(PROJVIEW_REDO,      "redo",      "Redo",      ProjectViewEdit, G_EDIT, "Does again what was taken back (Ctrl+Y)"),
    button(PROJVIEW_RUN_ALL,   "runall",    "Run all",       ProjectViewRun, G_RUN, "Runs every command of the project"),
    button(PROJVIEW_RUN_FROM,  "runfrom",   "Run from here", ProjectViewRun, G_RUN, "Runs from the selected command to the end"),
    button(PROJVIEW_RUN_ONE,   "runone",    "Run one",       ProjectViewRun, G_RUN, "Runs the selected command once"),
    dimmed(button(PROJVIEW_PAUSE, "pause",  "Pause / resume", ProjectViewRun, G_RUN, "Holds the run before its next frame, or lets it go on")),
    dimmed(button(PROJVIEW_STOP,  "stop",   "Stop",          ProjectViewRun, G_RUN, "Stops the run at once")),
    numeric(PROJVIEW_LOOPS,   "loops",   "Loops",        nullptr, G_RUN, 0, 1000000, 1, NumFormat::Decimal,
            "Passes over the commands (decimal, 0..1000000); 0 runs until stopped"),
    numeric(PROJVIEW_TIMEOUT, "timeout", "Time-out (ms)", nullptr, G_RUN, 1, 600000, 1000, NumFormat::Decimal,
            "How long a command with GetResponse waits for the camera's next reply (decimal, 1..600000 ms)"),
    toggle(PROJVIEW_RECORD,   "record",  "Record", ProjectViewRecord, G_RUN, 0,
           "While on, every frame the panels send is added to the end of the current project"),
    button(PROJVIEW_EXPORT_CSV,   "exportcsv",   "Results CSV...",   ProjectViewExport, G_RUN,
           "Writes the last run's results to a CSV file, one row per command"),
    button(PROJVIEW_EXPORT_JUNIT, "exportjunit", "Results JUnit...", ProjectViewExport, G_RUN,
           "Writes the last run's results to a JUnit XML file, one test case per command"),
    text(PROJVIEW_FILTER, "filter", "Filter", ProjectViewFilter, G_TABLE, 64,
         "Shows only the commands whose name, frame (hex, with or without blanks) or hint hold this text, in any case; Enter applies it, empty shows all"),
    table(PROJVIEW_COMMANDS, "commands", "Commands", ProjectViewRows, G_TABLE,
          "One row per command: position, name, frame, Wait (ms), Repeat, GetResponse, hint and the last run's result"),
    timer(PROJVIEW_TICK, "tick", "Run step", ProjectViewTick, 5, false),
};
// clang-format on

}  // namespace

// The group numbers stored in kControls mean something only together with this kGroups, so the two
// tables belong to the same descriptor.
const platform::PanelDesc kProjectViewPanel{PANEL_PROJECTVIEW, "projectview", "Project", kControls,
                                            kGroups};

}  // namespace resources
