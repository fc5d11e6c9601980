// The program: the shell, with the start-up work of the rooms above it.
#include "app/app.h"
#include "projects/project_list.h"
#include "projects/project_view.h"

int main(int argc, char **argv) {
    static constexpr StartUpHook kStartUpHooks[] = {InitProjectList, InstallProjectView};
    return quelvaneMain(argc, argv, kStartUpHooks);
}
