// What the shell's pieces tell each other: start-up, settings and the serial link.
#pragma once
#include <span>

// The main port's handlers: a lost port, a network port's notices, the connection field's
// list of serial ports.
void installPortLostHandler();
// Closes the port if it is open and ends the wait for a lost one.
void closeSerialLinkAtQuit();
// Closing the main window quits as the Quit button does.
void installQuitOnClose(int panel);
// Writes "setup.ini" (or another settings file) from the baud-rate ring and the port
// number control, or from settings loaded while the port was open that wait for its
// closing. False when the file could not be written; the log and a warning in the window
// then name the file and the reason, until a later write of it works.
bool writeSettingsFile(const char *path);
// The quit commands' write of "setup.ini": a failure is also told in a popup, since the
// window is about to go.
bool storeSettingsAtQuit();
// Settings loaded while the port was open take effect (called once it is closed).
void applyPendingSettings();
// Work the rooms above the shell add to start-up, after the main panel is loaded and before
// the settings are read (the project list): the program's main passes it in.
using StartUpHook = void (*)();
// Asked before the program quits (the Quit button, the menu, the close box): false keeps it
// running (work not saved, and the operator chose to stay). The rooms above the shell set it.
using QuitGuard = bool (*)();
void setQuitGuard(QuitGuard guard);
// Work the rooms above the shell do on every quit, before the settings are written (a
// recorded run ends as stopped); each hook is added once, whoever adds it again.
using QuitHook = void (*)();
void addQuitHook(QuitHook hook);
// A termination request (SIGTERM, SIGINT): the quit path with no one to ask, so the guard
// is not asked; work not saved stays unsaved, and the log says so.
void quitOnTerminationRequest();
int quelvaneMain(int argc, char **argv, std::span<const StartUpHook> startUpHooks = {});
