// The simulator's name and version, as it introduces itself in --help, --version and traces.
namespace sim {
const char *simulatorName() {
    return "quelvane-sim";
}
const char *simulatorVersion() {
    return QUELVANE_VERSION;
}
}  // namespace sim
