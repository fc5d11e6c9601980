/*
 * Copies each project command, in list order, into the run step of the same index; a nonzero
 * GetResponse becomes true, and an empty Remark leaves refusal empty.
 */
#include "projects/project_steps.h"

namespace projects {

std::vector<station::RunStep> runSteps(const ProjectInfo &project) {
    std::vector<station::RunStep> steps(project.CommandList.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CommandItem &c = project.CommandList[i];
        steps[i].frame = c.Frame;
        steps[i].waitMs = c.Wait;
        steps[i].repeat = c.Repeat;
        steps[i].getResponse = c.GetResponse != 0;
        steps[i].refusal = c.Remark.text;
    }
    return steps;
}

}  // namespace projects
