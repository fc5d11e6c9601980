// The application's command line.
#pragma once
#include <map>
#include <string>

struct CommandLine {
    std::map<int, std::string> ports;  // --port N=DEVICE
    int simulate = 0;                  // --simulate [N]: cameras of the built-in chain
    bool listControls = false;
    bool help = false;
};

bool parseCommandLine(int argc, char **argv, CommandLine &out, std::string &error);
const char *commandLineHelp();

// The catalogue of every panel's controls (object name, number, kind, label, range), as
// Markdown; docs/controls.md is this text.
std::string controlCatalogue();

// Work the rooms above the shell add to start-up, after the main panel is loaded and
// before the settings are read (the project list, the built-in camera chain).
void startUpHooks();
