// The project view: installing it, the project histories, switching projects and editing.
#include "projects/project_view.h"

#include <memory>

#include "app/app.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "platform/panel_place.h"
#include "platform/ui.h"
#include "projects/project_file.h"
#include "projects/project_list.h"
#include "resources/project_view_panel.h"
#include "visca/command_table.h"

namespace {

using projects::Field;

constexpr int kRefusalShownMs = 15000;

// Holds the one view, empty until InstallProjectView has loaded the panel; the callbacks test for
// that through projectView() before they do anything.
std::unique_ptr<ProjectView> &instance() {
    static std::unique_ptr<ProjectView> view;
    return view;
}

// The project pointer is only compared, never followed: it tells whether the history still belongs
// to the project at that address.
struct HistoryEntry {
    const ProjectInfo *project;
    projects::EditHistory history;
};

// Per project of the list (by its Order, which no two share) and the start-up project (0).
std::map<std::int32_t, HistoryEntry> &histories() {
    static std::map<std::int32_t, HistoryEntry> entries;
    return entries;
}

// clang-format off
struct FieldControl { int control; Field field; };
// The response switch is not listed because it holds an on/off number instead of text; showEditor
// and ProjectViewField treat it separately.
constexpr FieldControl kFieldControls[] = {
    {PROJVIEW_FRAME, Field::Frame}, {PROJVIEW_WAIT, Field::Wait}, {PROJVIEW_REPEAT, Field::Repeat},
    {PROJVIEW_HINT, Field::Hint},
};
constexpr int kEditButtons[] = {
    PROJVIEW_DELETE, PROJVIEW_DUPLICATE, PROJVIEW_UP, PROJVIEW_DOWN, PROJVIEW_UNDO, PROJVIEW_REDO,
};
// clang-format on

ProjectInfo &shown() {
    // ptSelectCommandList has to point at a project whenever the view is used, since it is
    // followed here for both drawing and editing.
    return *ptSelectCommandList;
}

// Edits wait while a run of the shown project goes on: its rows are the run's steps.
bool refuseWhileRunning(ProjectView &v) {
    // Addresses are compared, so while one project runs another can be shown and edited.
    if (!v.run.active() || v.running != &shown()) return false;
    commandStatus(v, "Not changed: the project is running (stop the run first)");
    return true;
}

// Fills the editor from the selected command, or empties and dims it when there is none. Each use
// of list[row] is guarded by `any`, since row may be -1.
void showEditor(ProjectView &v) {
    const long row = selectedCommand(v);
    const auto &list = shown().CommandList;
    const bool any = row >= 0 && static_cast<std::size_t>(row) < list.size();
    for (const FieldControl &f : kFieldControls) {
        const std::string text = any ? projects::fieldText(list[row], f.field) : std::string();
        SetCtrlVal(v.panel, f.control, text.c_str());
        SetCtrlAttribute(v.panel, f.control, ATTR_DIMMED, any ? 0 : 1);
    }
    SetCtrlVal(v.panel, PROJVIEW_RESPONSE, any && list[row].GetResponse != 0 ? 1 : 0);
    SetCtrlAttribute(v.panel, PROJVIEW_RESPONSE, ATTR_DIMMED, any ? 0 : 1);
    const projects::EditHistory &h = historyOf(shown());
    for (int button : kEditButtons) {
        // Delete, duplicate and the moves need a selected command. Undo and redo go by the history
        // alone, so deleting the last remaining command can still be undone.
        bool on = any;
        if (button == PROJVIEW_UNDO) on = h.canUndo();
        if (button == PROJVIEW_REDO) on = h.canRedo();
        SetCtrlAttribute(v.panel, button, ATTR_DIMMED, on ? 0 : 1);
    }
}

// Gives for example: Project "Stage", file (none): unsaved changes. The name is used only when
// NameLen is above 0.
std::string projectLine(const ProjectInfo &p) {
    std::string text = "Project \"" + (p.NameLen > 0 ? p.ProjectName : std::string()) + "\", file ";
    text += p.Path.empty() ? "(none)" : p.Path;
    text += projectModified(p) ? ": unsaved changes" : "";
    return text;
}

// After a change, undo or redo: the table, the changed row current, the editor.
void changed(ProjectView &v) {
    const long row = historyOf(shown()).touched();
    // The touched row is a position in the project, so the filter has to choose its rows afresh
    // before selectCommand can map that position to a table row.
    filterCommands(v);
    if (row >= 0) selectCommand(v, row);
    TableRowsChanged(v.panel, PROJVIEW_PROJECTS, 1);
    showCommands(v);
    // This comes last because filterCommands writes to the same status line and would wipe the
    // message.
    if (row >= 0 && v.commands.shownRow(row) < 0)
        commandStatus(v, "Command " + std::to_string(row + 1) + " is hidden by the filter");
}

void addCommand(ProjectView &v, const std::array<std::uint8_t, 16> &frame) {
    ProjectInfo &p = shown();
    const long row = selectedCommand(v);
    // With position 4 selected the new command goes in at 5; with nothing selected it goes to the
    // end.
    const std::size_t at = row < 0 ? p.CommandList.size() : static_cast<std::size_t>(row) + 1;
    historyOf(p).insert(p, at, {projects::newCommand(p, frame)});
    changed(v);
}

void addTyped(ProjectView &v, int control) {
    std::array<std::uint8_t, 16> frame{};
    std::string reason;
    // PROJVIEW_ADD_HEX and PROJVIEW_ADD_FRAME both take the text of PROJVIEW_ADD_HEX, parsed into
    // a scratch command so that the project changes only once the frame is accepted. Any other
    // control builds the frame from the chosen vocabulary row and its values.
    if (control == PROJVIEW_ADD_HEX || control == PROJVIEW_ADD_FRAME) {
        std::string text;
        GetCtrlVal(v.panel, PROJVIEW_ADD_HEX, text);
        CommandItem typed;
        reason = projects::setField(typed, Field::Frame, text);
        frame = typed.Frame;
    } else {
        int index = 0;
        std::string values;
        GetCtrlVal(v.panel, PROJVIEW_VOCABULARY, index);
        GetCtrlVal(v.panel, PROJVIEW_VALUES, values);
        const auto &rows = visca::kCommandRows;
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(rows)) return;
        reason = projects::vocabularyFrame(rows[index], deviceAddress(), values, frame);
    }
    if (!reason.empty()) {
        commandStatus(v, "Not added: " + reason);
        return;
    }
    addCommand(v, frame);
}

void editSelected(ProjectView &v, int button) {
    ProjectInfo &p = shown();
    projects::EditHistory &h = historyOf(p);
    const long row = selectedCommand(v);
    const auto at = static_cast<std::size_t>(row);
    // With no selection row is -1 and `at` wraps to the largest size_t, so `at` may be used only
    // where `any` holds.
    const bool any = row >= 0 && at < p.CommandList.size();
    switch (button) {
        case PROJVIEW_UNDO:
            h.undo(p);
            break;
        case PROJVIEW_REDO:
            h.redo(p);
            break;
        case PROJVIEW_DELETE:
            if (any) h.remove(p, at, 1);
            break;
        case PROJVIEW_DUPLICATE:
            if (any) {
                CommandItem copy = p.CommandList[at];
                // The copy takes the Order that newCommand gives a fresh command of this project
                // instead of keeping the original's.
                copy.Order = projects::newCommand(p, copy.Frame).Order;
                h.insert(p, at + 1, {copy});
            }
            break;
        case PROJVIEW_UP:
        case PROJVIEW_DOWN:
            // A move goes past the next command of the project, which the filter may hide.
            if (any && v.commands.filter.active()) {
                commandStatus(v, "Not moved: clear the filter first to see the neighbours");
                return;
            }
            if (any) h.move(p, at, button == PROJVIEW_UP ? -1 : 1);
            break;
        default:
            return;
    }
    changed(v);
}

// The keys of the command table: Delete, Ctrl+D, Ctrl+Up and Down, Ctrl+Z, Ctrl+Y.
int buttonOfKey(int key) {
    // clang-format off
    static constexpr struct { int key; int button; } kKeys[] = {
        {KEY_DELETE, PROJVIEW_DELETE}, {KEY_CTRL | 'D', PROJVIEW_DUPLICATE},
        {KEY_CTRL | KEY_UP, PROJVIEW_UP}, {KEY_CTRL | KEY_DOWN, PROJVIEW_DOWN},
        {KEY_CTRL | 'Z', PROJVIEW_UNDO}, {KEY_CTRL | 'Y', PROJVIEW_REDO},
    };
    // clang-format on
    for (const auto &k : kKeys)
        if (k.key == key) return k.button;
    // ProjectViewRows takes 0 as "not an edit key", so no button in the table may have that id.
    return 0;
}

// True lets the caller go on: the changes were saved or discarded. False means stay, after any
// other answer, for a project without a file, or when the save failed; the changes then still
// count as unsaved.
bool askAboutChanges(ProjectInfo &p, const char *title) {
    const std::string question = "The project \"" + p.ProjectName + "\" (" +
                                 (p.Path.empty() ? std::string("no file") : p.Path) +
                                 ") has unsaved changes. Save them first?";
    const int answer = ConfirmPopup(title, question.c_str());
    if (answer == VAL_DISCARD_ANSWER) return true;
    if (answer != VAL_SAVE_ANSWER) return false;
    if (p.Path.empty()) {
        MessagePopup(title, "The project has no file yet: use Save as first.\n");
        return false;
    }
    if (SaveProjectIni(p.Path, p) != 0) return false;  // the log says why
    projectSaved(p);
    return true;
}

// The run is stopped before the questions and stays stopped even if the operator then decides not
// to quit. The start-up project comes first, then the list in order. The first false answer ends
// the questions, but projects saved by then remain saved.
bool mayQuit() {
    if (ProjectView *v = projectView(); v && v->run.active()) v->run.stop();
    std::vector<ProjectInfo *> all{startUpProject()};
    for (ProjectInfo &p : IniFileList)
        all.push_back(&p);
    for (ProjectInfo *p : all)
        if (projectModified(*p) && !askAboutChanges(*p, "Quit")) return false;
    return true;
}

}  // namespace

ProjectView *projectView() {
    return instance().get();
}

// Makes an empty history on first use, and again when the entry of this Order belongs to a project
// at another address, so a project never inherits another's undo steps. A history therefore lasts
// only while its project stays in place. The map keeps its entries where they are, so the
// reference survives later additions.
projects::EditHistory &historyOf(const ProjectInfo &project) {
    HistoryEntry &e = histories()[project.Order];
    if (e.project != &project) e = {&project, {}};
    return e.history;
}

bool projectModified(const ProjectInfo &project) {
    // Uses find instead of [] so that asking creates no entry. A project without an entry, or
    // whose entry belongs to another address, counts as unmodified.
    const auto it = histories().find(project.Order);
    return it != histories().end() && it->second.project == &project &&
           it->second.history.modified();
}

void forgetProjectHistories() {
    // The saved marks go too, so every project counts as unmodified until it is edited again.
    // References obtained from historyOf are invalid after this.
    histories().clear();
}

void projectSaved(const ProjectInfo &project) {
    historyOf(project).markSaved();
    projectListChanged();
}

bool mayLoadOver(const std::string &path) {
    for (ProjectInfo &p : IniFileList)
        if (p.Path == path && projectModified(p) && !askAboutChanges(p, "Load Project"))
            return false;
    return true;
}

void projectListChanged() {
    ProjectView *v = projectView();
    // The project list may change while no view is installed; there is then nothing to redraw.
    if (!v) return;
    TableRowsChanged(v->panel, PROJVIEW_PROJECTS, 1);
    filterCommands(*v);
    showCommands(*v);
}

long selectedCommand(const ProjectView &view) {
    long row = -1;
    GetTableCurrentRow(view.panel, PROJVIEW_COMMANDS, row);
    // If the filter shows positions 2, 5 and 9, table row 1 gives position 5. The initial -1
    // stands for no current row.
    return view.commands.position(row);
}

void selectCommand(ProjectView &view, long position) {
    SetTableCurrentRow(view.panel, PROJVIEW_COMMANDS, view.commands.shownRow(position));
}

void filterCommands(ProjectView &v, bool appended) {
    std::string text;
    GetCtrlVal(v.panel, PROJVIEW_FILTER, text);
    v.commands.project = &shown();
    v.commands.filter.choose(shown().CommandList, text);
    TableRowsChanged(v.panel, PROJVIEW_COMMANDS, appended ? 0 : 1);
    const std::size_t total = shown().CommandList.size();
    std::string line;
    // With 3 of 12 commands let through the line reads "3 of 12 commands". Without a filter the
    // empty text clears the line, including any message commandStatus put there.
    if (v.commands.filter.active())
        line = std::to_string(v.commands.filter.shownCount(total)) + " of " +
               std::to_string(total) + " commands";
    SetTableStatusText(v.panel, PROJVIEW_COMMANDS, line.c_str());
}

void commandStatus(ProjectView &view, const std::string &text) {
    SetTableStatusText(view.panel, PROJVIEW_COMMANDS, text.c_str());
    // An empty text only clears the table's line; it raises no panel message.
    if (!text.empty()) ShowPanelStatusMessage(view.panel, text.c_str(), kRefusalShownMs);
}

void showCommands(ProjectView &v) {
    v.commands.project = &shown();
    showEditor(v);
    SetTableStatusText(v.panel, PROJVIEW_PROJECTS, projectLine(shown()).c_str());
}

void InstallProjectView() {
    removeProjectView();
    auto view = std::make_unique<ProjectView>();
    view->host = mainPanel;
    view->panel = LoadPanel(mainPanel, kResourceFile, PANEL_PROJECTVIEW);
    // On failure the local pointer frees the view and instance() stays empty, so the callbacks see
    // no view.
    if (view->panel < 0) return;
    ProjectView *v = view.get();
    // Moving the unique_ptr leaves the view itself where it is, so v stays valid, as do the
    // pointers to its members handed out below.
    instance() = std::move(view);
    v->commands.project = &shown();
    v->commands.results = &v->run.results();
    // The rows are chosen before the table gets its source, so the first read already finds them
    // filtered.
    filterCommands(*v);
    SetTableSource(v->panel, PROJVIEW_PROJECTS, &v->projects);
    SetTableSource(v->panel, PROJVIEW_COMMANDS, &v->commands);
    PlacePanel(v->panel, v->host, MAIN_LOG, PLACE_TAB, DOCK_RIGHT);
    installProjectRun(*v);
    setQuitGuard(mayQuit);
    showCommands(*v);
}

void removeProjectView() {
    std::unique_ptr<ProjectView> &v = instance();
    if (!v) return;
    setQuitGuard(nullptr);
    uninstallProjectRun(*v);
    // The tables are touched only while the panel found is still this view's. Their row sources
    // are members of the view, so they are detached before reset() frees it.
    if (FindPanel(PANEL_PROJECTVIEW) == v->panel) {
        SetTableSource(v->panel, PROJVIEW_PROJECTS, nullptr);
        SetTableSource(v->panel, PROJVIEW_COMMANDS, nullptr);
    }
    v.reset();
}

int ProjectViewSwitch(int, int, int event, void *, int row, int) {
    ProjectView *v = projectView();
    if (event != EVENT_ROW_CHANGED || !v || row < 0) return 0;
    // Row 0 is the start-up project and row n is IniFileList[n - 1]: with three projects loaded,
    // row 3 is the last and row 4 gives nullptr.
    ProjectInfo *chosen = row == 0 ? startUpProject()
                          : static_cast<std::size_t>(row) <= IniFileList.size()
                              ? &IniFileList[static_cast<std::size_t>(row) - 1]
                              : nullptr;
    if (!chosen || chosen == &shown()) return 0;
    selectProject(chosen);
    // The current row belonged to the previous project; without clearing it, the editor would open
    // on whatever command has that row in the new one.
    SetTableCurrentRow(v->panel, PROJVIEW_COMMANDS, -1);
    projectListChanged();
    return 0;
}

int ProjectViewAdd(int, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    // The event is tested first, so the refusal message appears only for an actual commit.
    if (event != EVENT_COMMIT || !v || refuseWhileRunning(*v)) return 0;
    addTyped(*v, control);
    return 0;
}

// The filter's text taken (Enter): the rows afresh, the selected command kept when shown.
int ProjectViewFilter(int, int, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v) return 0;
    // The position has to be read before filterCommands, because the table row can be translated
    // only with the filter that produced it.
    const long selected = selectedCommand(*v);
    filterCommands(*v);
    selectCommand(*v, selected);
    showEditor(*v);
    return 0;
}

int ProjectViewVocabulary(int, int, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v) return 0;
    int index = 0;
    GetCtrlVal(v->panel, PROJVIEW_VOCABULARY, index);
    if (index >= 0 && static_cast<std::size_t>(index) < std::size(visca::kCommandRows))
        commandStatus(*v, std::string(visca::kCommandRows[index].name) + " takes " +
                              projects::vocabularyValues(visca::kCommandRows[index]));
    return 0;
}

int ProjectViewField(int, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v || refuseWhileRunning(*v)) return 0;
    ProjectInfo &p = shown();
    const long row = selectedCommand(*v);
    if (row < 0 || static_cast<std::size_t>(row) >= p.CommandList.size()) return 0;
    // The edit is made on a copy, so a value that setField refuses leaves the project and its
    // history untouched.
    CommandItem command = p.CommandList[static_cast<std::size_t>(row)];
    std::string text;
    // This value stands for the response switch; for the other controls the loop below replaces
    // it.
    Field field = Field::GetResponse;
    if (control == PROJVIEW_RESPONSE) {
        int on = 0;
        GetCtrlVal(v->panel, control, on);
        text = on ? "on" : "off";
    } else {
        GetCtrlVal(v->panel, control, text);
        for (const FieldControl &f : kFieldControls)
            if (f.control == control) field = f.field;
    }
    // Committing an unchanged value ends here, so it adds no undo step and does not mark the
    // project modified.
    if (projects::fieldText(command, field) == text) return 0;  // nothing changed
    const std::string reason = projects::setField(command, field, text);
    if (!reason.empty()) {
        commandStatus(*v, "Not changed: " + reason);
        return 0;
    }
    // Clears the refusal left by an earlier attempt.
    commandStatus(*v, "");
    historyOf(p).replace(p, static_cast<std::size_t>(row), std::move(command));
    changed(*v);
    return 0;
}

int ProjectViewEdit(int, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v || refuseWhileRunning(*v)) return 0;
    editSelected(*v, control);
    return 0;
}

int ProjectViewRows(int, int, int event, void *, int data, int) {
    ProjectView *v = projectView();
    if (!v) return 0;
    if (event == EVENT_ROW_CHANGED) showEditor(*v);
    // The key is looked up before the running check, so keys that edit nothing do not bring up the
    // refusal.
    if (event == EVENT_KEYPRESS && buttonOfKey(data) && !refuseWhileRunning(*v))
        editSelected(*v, buttonOfKey(data));
    return 0;
}
