// The message log: the log box of the main panel, mirrored into the log file while the
// port is open (app/log_file.cpp).
#include <cstdarg>
#include <cstring>

#include "app/log_file.h"
#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

void ShowMessage(const char *format, ...) {
    char line[2048];
    line[0] = '\0';
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    SetCtrlVal(mainPanel, MAIN_LOG, line);
    if (SaveSettingData == 1) mirrorToLogFile(line, std::strlen(line));
}

unsigned char deviceAddress() {
    int address = 0;
    GetCtrlVal(mainPanel, MAIN_DEVICE, address);
    return static_cast<unsigned char>(address & 0xFF);
}

bool portConnected() {
    if (ConnectStatus == 1) return true;
    MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
    return false;
}
