// The application's command line.
#pragma once
#include <map>
#include <string>
#include <vector>

struct CommandLine {
    std::map<int, std::string> ports;  // --port N=DEVICE
    std::vector<std::string> links;    // --link DEVICE: links opened beside the port
    int simulate = 0;                  // --simulate [N]: cameras of the built-in chain
    int resendMs = 0;                  // --resend-ms MS: network reply time-out; 0: default
    bool listControls = false;
    bool help = false;
    bool version = false;
    bool userFolders = false;  // --xdg: setup.ini and DebugMessage.txt in the per-user folders
    std::string results;       // --results FILE|postgresql://...: the results store
};

bool parseCommandLine(int argc, char **argv, CommandLine &out, std::string &error);
const char *commandLineHelp();
// "quelvane VERSION" and a line break; the version is the project's, set in CMakeLists.txt.
const char *versionText();
const char *quelvaneVersion();
// Prints versionText() and gives the exit status 0.
int printVersion();
// The about box's text: the version and the full paths of setup.ini and DebugMessage.txt.
std::string aboutText();

// The catalogue of every panel's controls (object name, number, kind, label, range), as
// Markdown; docs/controls.md is this text.
std::string controlCatalogue();
