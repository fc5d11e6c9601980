/*
 * Supplies the start-up step that sets up the project list.
 */
#include "app/command_line.h"
#include "projects/project_list.h"

void startUpHooks() { InitProjectList(); }
