/*
 * Supplies the program's version line, joined into one literal at compile time.
 */
#include "cli/cli_version.h"

namespace cli {
const char *versionText() {
    return "quelvane-cli " QUELVANE_VERSION "\n";
}
}  // namespace cli
