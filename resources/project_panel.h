// The new-project popup (resource 2) and the project buttons of the main panel.
#pragma once
#include "resources/main_panel.h"

enum NewProjectControl {
    NEWPROJECT_NAME = 2,  // project-name text box, at most 127 characters
    NEWPROJECT_OK = 3,
    NEWPROJECT_CANCEL = 4,
};

inline constexpr int kProjectNameMaxLength = 127;

// The popup's buttons: OK creates a project; any of them closes the popup.
QV_CTRL_CALLBACK(NewProjectOK_CB);
// The project buttons of the main panel.
QV_CTRL_CALLBACK(New_INI);
QV_CTRL_CALLBACK(LoadINI);
QV_CTRL_CALLBACK(SaveINI);
QV_CTRL_CALLBACK(SaveAsINI);
