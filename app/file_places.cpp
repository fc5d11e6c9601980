// The choice of folder for the settings file and the log file.
#include "app/file_places.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/quelvane.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kFolderName = "quelvane";

// A function-local static exists from its first use, whatever the start-up order of other globals.
// Until useFilePlaces has run it holds the defaults, which mean the working directory.
FilePlaces &currentPlaces() {
    static FilePlaces places;
    return places;
}

std::string envText(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Brings a folder to one spelling, because workingDirUnsuitable compares folders as plain text.
// Links are resolved where the path exists, and "/home/u/" becomes "/home/u"; the root "/" keeps
// its only slash.
std::string normalised(const std::string &path) {
    if (path.empty()) return path;
    std::error_code ignored;
    fs::path canonical = fs::weakly_canonical(path, ignored);
    std::string text = (canonical.empty() ? fs::path(path) : canonical).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// A base folder from the environment counts only when absolute; else the default under home.
std::string baseFolder(const std::string &fromEnv, const std::string &home, const char *fallback) {
    if (!fromEnv.empty() && fs::path(fromEnv).is_absolute()) return fromEnv;
    // An empty result tells chooseFilePlaces that there is no usable base folder.
    if (home.empty()) return "";
    return (fs::path(home) / fallback).string();
}

// Writable means a file can be made there: the honest test on every system.
bool folderWritable(const fs::path &folder) {
    const fs::path probe = folder / ".quelvane-write-test";
    {
        // The stream has a block of its own so that it is closed before the remove below; Windows
        // does not normally delete a file that is still open.
        std::ofstream out(probe);
        if (!out) return false;
    }
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

// The test for an empty home keeps an unset HOME from matching a working directory that could not
// be read and is empty too.
bool workingDirUnsuitable(const PlaceFacts &facts) {
    return !facts.workingDirWritable || facts.workingDir == "/" ||
           (!facts.home.empty() && facts.workingDir == facts.home);
}

bool makeFolder(const std::string &folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // The answer comes from looking at the folder, because create_directories also returns false
    // when the folder was already there.
    return fs::is_directory(folder, error);
}

}  // namespace

// Decides from the facts alone and touches no disk. A settings file in the working directory wins
// even over --xdg. With --xdg, home "/home/u" and no XDG variables set, the result is
// "/home/u/.config/quelvane" and "/home/u/.local/state/quelvane".
FilePlaces chooseFilePlaces(const PlaceFacts &facts) {
    FilePlaces places;
    if (facts.workingDirHasSettings) return places;
    if (!facts.askedForUserFolders && !workingDirUnsuitable(facts)) return places;
    const std::string config = baseFolder(facts.xdgConfigHome, facts.home, ".config");
    const std::string state = baseFolder(facts.xdgStateHome, facts.home, ".local/state");
    // Both bases are needed: if either is lacking, both files stay in the working directory and
    // are not split between the two schemes.
    if (config.empty() || state.empty()) return places;
    places.inWorkingDir = false;
    places.configDir = (fs::path(config) / kFolderName).string();
    places.stateDir = (fs::path(state) / kFolderName).string();
    return places;
}

// Has to run before the settings or log file is opened, since appFilePath answers from the choice
// stored at the end of this function.
void useFilePlaces(bool askedForUserFolders) {
    PlaceFacts facts;
    std::error_code error;
    const fs::path here = fs::current_path(error);
    facts.workingDir = normalised(here.string());
    facts.workingDirHasSettings = fs::exists(here / kSettingsFileName, error);
    facts.askedForUserFolders = askedForUserFolders;
    // The probe leaves a moment's file behind only where the answer matters.
    facts.workingDirWritable =
        facts.workingDirHasSettings || askedForUserFolders || folderWritable(here);
    facts.home = normalised(envText("HOME"));
    facts.xdgConfigHome = envText("XDG_CONFIG_HOME");
    facts.xdgStateHome = envText("XDG_STATE_HOME");
    FilePlaces places = chooseFilePlaces(facts);
    // The state folder is not tried once the config folder has failed. If only the state folder
    // fails, the config folder just made stays on disk, unused.
    if (!places.inWorkingDir && !(makeFolder(places.configDir) && makeFolder(places.stateDir))) {
        std::fprintf(stderr, "quelvane: %s or %s could not be made; the files stay in %s\n",
                     places.configDir.c_str(), places.stateDir.c_str(), facts.workingDir.c_str());
        places = FilePlaces{};
    }
    currentPlaces() = places;
}

void resetFilePlaces() {
    currentPlaces() = FilePlaces{};
}

const FilePlaces &filePlaces() {
    return currentPlaces();
}

namespace {
std::string &namedResultsStore() {
    static std::string location;
    return location;
}
}  // namespace

void setResultsStore(std::string location) {
    namedResultsStore() = std::move(location);
}

const std::string &resultsStore() {
    return namedResultsStore();
}

// Only the exact settings file name goes to the config folder; any other name lands in the state
// folder.
std::string appFilePath(const char *fileName) {
    const FilePlaces &places = currentPlaces();
    if (places.inWorkingDir) return fileName;
    const bool settings = std::strcmp(fileName, kSettingsFileName) == 0;
    return (fs::path(settings ? places.configDir : places.stateDir) / fileName).string();
}

void showFilePlaces() {
    const FilePlaces &places = currentPlaces();
    if (places.inWorkingDir) return;
    ShowMessage("Files in %s (%s) and %s (%s)\n", places.stateDir.c_str(), kLogFileName,
                places.configDir.c_str(), kSettingsFileName);
}
