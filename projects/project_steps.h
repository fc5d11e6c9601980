// A project's commands as the steps of a command run: each stored frame with its Wait,
// Repeat and GetResponse, and the reason a command read from its file cannot be run. The
// project view and the station program run the same steps.
#pragma once
#include <vector>

#include "projects/project_records.h"
#include "station/command_run.h"

namespace projects {

std::vector<station::RunStep> runSteps(const ProjectInfo &project);

}  // namespace projects
