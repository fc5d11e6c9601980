// The simulator's name, as it introduces itself in --help and traces.
namespace sim {
const char *simulatorName() { return "quelvane-sim"; }
}  // namespace sim
