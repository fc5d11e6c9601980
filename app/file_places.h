// Where the settings file "setup.ini" and the log file "DebugMessage.txt" live.
//
// A start from a folder that holds a setup.ini keeps both files there, as always. A start
// from the desktop menu (the desktop entry passes --xdg), or from a folder that cannot hold
// them (not writable, the root folder, the home folder itself), keeps setup.ini in
// $XDG_CONFIG_HOME/quelvane (~/.config/quelvane) and DebugMessage.txt in
// $XDG_STATE_HOME/quelvane (~/.local/state/quelvane). Any other start keeps both files in
// the working directory.
#pragma once
#include <string>

// What the choice looks at; useFilePlaces fills it from the running system.
struct PlaceFacts {
    std::string workingDir;  // absolute, normalised
    bool workingDirHasSettings = false;
    bool workingDirWritable = true;
    bool askedForUserFolders = false;  // --xdg
    std::string home;                  // $HOME, normalised; may be empty
    std::string xdgConfigHome;         // $XDG_CONFIG_HOME as set; may be empty
    std::string xdgStateHome;          // $XDG_STATE_HOME as set; may be empty
};

struct FilePlaces {
    bool inWorkingDir = true;
    std::string configDir;  // setup.ini, when not in the working directory
    std::string stateDir;   // DebugMessage.txt, when not in the working directory
};

FilePlaces chooseFilePlaces(const PlaceFacts &facts);

// Looks at the running system, chooses, creates the per-user folders when they are chosen
// (falling back to the working directory when they cannot be made) and keeps the choice.
void useFilePlaces(bool askedForUserFolders);
void resetFilePlaces();  // back to the working directory
const FilePlaces &filePlaces();

// The path of one of the program's own files (kSettingsFileName, kLogFileName): the plain
// name, resolved against the working directory when it is used, or the file in its per-user
// folder.
std::string appFilePath(const char *fileName);

// Where the results of recorded runs go: what --results named, "" for the default.
void setResultsStore(std::string location);
const std::string &resultsStore();

// Tells in the message log where the files are when they are not in the working directory.
void showFilePlaces();
