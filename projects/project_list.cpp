#include "projects/project_list.h"

#include <new>

#include "app/quelvane.h"
#include "platform/ini/ini_file.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "projects/project_file.h"
#include "projects/project_view.h"
#include "resources/project_panel.h"

std::deque<ProjectInfo> IniFileList;
ProjectInfo *ptSelectCommandList = nullptr;

namespace {

ProjectInfo startUp;
int newProjectPanel = -1;  // the new-project popup while it is shown
// Why the last save of the current project failed; empty when it did not (or none was tried).
std::string unsavedBecause;

constexpr const char *kProjectPattern = "*.ini";
constexpr const char *kSaveAsTitle = "Save as";
constexpr const char *kLoadTitle = "Load Project";
constexpr const char *kInsertItemError = "Error Inserting Item";
constexpr const char *kNewProjectErrorTitle = "List Demo";

void showCurrentProject() {
    SetPanelStatusText(mainPanel, currentProjectText().c_str());
}

// The project file dialog; true with `path` set when a file was chosen (existing or new).
bool chooseProjectFile(const char *title, int button, std::string &path) {
    std::string chosen;
    const int result = FileSelectPopup(platform::programDirectory().c_str(), kProjectPattern,
                                       kProjectPattern, title, button, 0, 0, 1, 1, chosen);
    if (result != VAL_EXISTING_FILE_SELECTED && result != VAL_NEW_FILE_SELECTED) return false;
    path = chosen;
    return true;
}

// Appends a copy of `project` with the next Order; nullptr (after the popup) when memory ran out.
ProjectInfo *appendProject(ProjectInfo &&project, const char *errorTitle) {
    project.Order = static_cast<std::int32_t>(2 * IniFileList.size() + 2);
    try {
        IniFileList.push_back(std::move(project));
    } catch (const std::bad_alloc &) {
        MessagePopup(errorTitle, kInsertItemError);
        return nullptr;
    }
    return &IniFileList.back();
}

// Saves the current project to its Path and remembers whether that worked.
void saveCurrentProject() {
    const bool saved = SaveProjectIni(ptSelectCommandList->Path, *ptSelectCommandList) == 0;
    if (saved) projectSaved(*ptSelectCommandList);
    if (saved || ptSelectCommandList->Path.empty()) {
        unsavedBecause.clear();
        return;
    }
    unsavedBecause = platform::lastIniFileError();
    if (unsavedBecause.empty()) unsavedBecause = "write failed";
}

void closeNewProjectPopup() {
    if (newProjectPanel < 0) return;
    RemovePopup(newProjectPanel);
    DiscardPanel(newProjectPanel);
    newProjectPanel = -1;
}

// OK of the popup; false when the project could not be appended (the popup then stays).
bool createNewProject(int panel) {
    ProjectInfo project;
    chooseProjectFile(kSaveAsTitle, VAL_SAVE_BUTTON, project.Path);
    GetCtrlVal(panel, NEWPROJECT_NAME, project.ProjectName);
    project.NameLen = static_cast<std::int32_t>(project.ProjectName.size() + 1);
    return appendProject(std::move(project), kNewProjectErrorTitle) != nullptr;
}

}  // namespace

ProjectInfo *startUpProject() {
    return &startUp;
}

void selectProject(ProjectInfo *project) {
    if (!project || project == ptSelectCommandList) return;
    ptSelectCommandList = project;
    unsavedBecause.clear();
    showCurrentProject();
}

void InitProjectList() {
    forgetProjectHistories();
    closeNewProjectPopup();
    IniFileList.clear();
    startUp = ProjectInfo{};
    ptSelectCommandList = &startUp;
    unsavedBecause.clear();
    showCurrentProject();
    projectListChanged();
}

namespace {

// A long name is cut for the status bar (at a character's start) and ends in "...".
std::string shownName(const std::string &name) {
    constexpr std::size_t kShown = 64;
    if (name.size() <= kShown) return name;
    std::size_t end = kShown - 3;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;  // a UTF-8 continuation byte
    return name.substr(0, end) + "...";
}

}  // namespace

std::string currentProjectText() {
    const ProjectInfo &p = *ptSelectCommandList;
    std::string text = "Current project: ";
    text += p.NameLen > 0 ? "\"" + shownName(p.ProjectName) + "\"" : std::string("(none)");
    text += "   File: " + (p.Path.empty() ? std::string("(none)") : p.Path);
    if (!unsavedBecause.empty()) text += " (not saved: " + unsavedBecause + ")";
    text += "   Commands: " + std::to_string(p.CommandList.size());
    text += "   Projects in the list: " + std::to_string(IniFileList.size());
    return text;
}

int New_INI(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    closeNewProjectPopup();  // one left open by closing its window
    const int panel = LoadPanel(0, kResourceFile, PANEL_NEWPROJECT);
    if (panel < 0) return -1;
    newProjectPanel = panel;
    InstallPopup(panel);
    return 0;
}

int NewProjectOK_CB(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (control == NEWPROJECT_OK && !createNewProject(panel)) return 0;
    closeNewProjectPopup();
    showCurrentProject();
    projectListChanged();
    return 0;
}

int LoadINI(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    ProjectInfo project;
    if (!chooseProjectFile(kLoadTitle, VAL_LOAD_BUTTON, project.Path)) return 0;
    if (!mayLoadOver(project.Path)) return 0;
    if (LoadProjectIni(project.Path, project) != 0) return 0;
    if (ProjectInfo *appended = appendProject(std::move(project), kLoadTitle)) {
        ptSelectCommandList = appended;
        unsavedBecause.clear();
    }
    showCurrentProject();
    projectListChanged();
    return 0;
}

int SaveINI(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    saveCurrentProject();
    showCurrentProject();
    return 0;
}

int SaveAsINI(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    chooseProjectFile(kSaveAsTitle, VAL_SAVE_BUTTON, ptSelectCommandList->Path);
    saveCurrentProject();
    showCurrentProject();
    return 0;
}
