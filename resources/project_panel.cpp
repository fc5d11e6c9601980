/*
 * Sets out as data the popup that asks for a project name: one group of two columns, a text box
 * and two buttons under it.
 */
#include "resources/project_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"New project", 0, 0, 1, 1, 2},
};

// The name box has no callback. OK and Cancel both call NewProjectOK_CB, so their ids have to tell
// it which was pressed.
const ControlDesc kControls[] = {
    at(text(NEWPROJECT_NAME, "name", "Project name", nullptr, 0, kProjectNameMaxLength,
            "Name of the new project, at most 127 characters"), 0, 0),
    at(button(NEWPROJECT_OK,     "ok",     "OK",     NewProjectOK_CB, 0,
              "Chooses the project file, then adds the empty project to the project list"), 1, 0),
    at(button(NEWPROJECT_CANCEL, "cancel", "Cancel", NewProjectOK_CB, 0,
              "Closes without creating a project"), 1, 1),
};
// clang-format on

}  // namespace

const platform::PanelDesc kNewProjectPanel{PANEL_NEWPROJECT, "newproject", "New project", kControls,
                                           kGroups};

}  // namespace resources
