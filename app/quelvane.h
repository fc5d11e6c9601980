// The chief header: the globals every room shares and the message log.
#pragma once
#include <cstdio>

// Serial link (serial_link.cpp).
extern int ConnectStatus;    // 1 while the port is open
extern int ComPort;          // number of the serial port
extern int SaveSettingData;  // mirroring of the message log into the log file
extern FILE *Savefptr;       // "DebugMessage.txt" while the port is open and the file works

// Start-up (settings.cpp): set until the first settings load has happened.
extern int ini;

// Handle of the main panel, loaded once at start.
extern int mainPanel;

constexpr const char *kSettingsFileName = "setup.ini";
constexpr const char *kLogFileName = "DebugMessage.txt";
constexpr const char *kPortNotConnectTitle = "Error";
constexpr const char *kPortNotConnectText = "ComPort not Connect!!!\n";

// Appends a formatted message (at most 2047 characters) to the message log box and,
// while mirroring is on and the log file is open, to the log file.
void ShowMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reads the device address control of the main panel (low 8 bits).
unsigned char deviceAddress();

// The common guard of the camera controls: false, after the "Error" popup, when the
// port is not open.
bool portConnected();

// True while the port the operator opened has gone away and is watched for its return
// (ConnectStatus is 0 meanwhile): the automated tests pause instead of sending blind.
bool portAwaitingReturn();
