// The simulator's name and version, as it introduces itself in --help, --version and traces.
#pragma once

namespace sim {
const char *simulatorName();
// The version of the whole project, set in CMakeLists.txt.
const char *simulatorVersion();
}  // namespace sim
