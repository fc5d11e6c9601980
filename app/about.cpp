// The Help menu's about box: the version and where the program keeps its files.
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/file_places.h"
#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

// The path is resolved against the current working directory. If that fails,
// std::filesystem::absolute gives an empty path and the text is shown as it came in.
std::string absolute(const std::string &path) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.lexically_normal().string();
}

}  // namespace

std::string aboutText() {
    // The first literal is made a std::string because two plain character pointers cannot be
    // joined with +.
    return std::string("Quelvane ") + quelvaneVersion() +
           "\nEngineering and production-test tool for PTZ cameras on RS-232 with VISCA.\n\n" +
           "Settings: " + absolute(appFilePath(kSettingsFileName)) + "\n" +
           "Message log: " + absolute(appFilePath(kLogFileName)) + "\n";
}

void AboutQuelvane(int, int, void *, int) {
    MessagePopup("About Quelvane", aboutText().c_str());
}
