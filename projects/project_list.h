// The projects of this run: the project list, the current project (the one save and save as
// act on) and the new-project popup. The callbacks are declared in resources/project_panel.h.
#pragma once
#include <deque>
#include <string>

#include "projects/project_records.h"

// Positions count from 1 (IniFileList[n - 1]). New and load append; nothing removes. A deque
// keeps every element in place while it grows, so the current project stays valid.
extern std::deque<ProjectInfo> IniFileList;
// The blank start-up project (not in the list) until a project is loaded.
extern ProjectInfo *ptSelectCommandList;

// The blank start-up project (the current one until a project is loaded or chosen).
ProjectInfo *startUpProject();
// Makes `project` (the start-up project or one of the list) the one save and save as act on.
void selectProject(ProjectInfo *project);

// Start-up: an empty project list and the blank start-up project as the current one.
void InitProjectList();

// The status-bar line that shows the current project.
std::string currentProjectText();
