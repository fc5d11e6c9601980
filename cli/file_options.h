// The files quelvane-cli's options name, looked at before any work starts: what it writes
// goes only to a regular file or a new name, what it reads comes only from a regular file.
// A pipe, a device or a folder is refused and left as it is (nothing waits on a pipe).
#pragma once

#include <string>

#include "cli/cli_args.h"

namespace cli {

// "" when every file option may be used, else one line naming the option, its file and why.
std::string fileOptionProblem(const Args &args);

}  // namespace cli
