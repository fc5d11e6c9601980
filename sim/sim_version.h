// The simulator's name, as it introduces itself in --help and traces.
#pragma once

namespace sim {
const char *simulatorName();
}  // namespace sim
