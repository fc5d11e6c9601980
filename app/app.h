// What the shell's pieces tell each other: start-up, settings and the serial link.
#pragma once

void installPortLostHandler();
void closeSerialLinkAtQuit();
// Closing the main window quits as the Quit button does.
void installQuitOnClose(int panel);
// Writes "setup.ini" (or another settings file) from the baud-rate ring and the port
// number control; false when the file could not be written.
bool writeSettingsFile(const char *path);
int quelvaneMain(int argc, char **argv);
