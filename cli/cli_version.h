// "quelvane-cli VERSION" and a line break; the version is the project's, set in CMakeLists.txt.
#pragma once

namespace cli {
const char *versionText();
}
