#include "app/command_line.h"

// Nothing yet beyond the shell itself.
void startUpHooks() {}
