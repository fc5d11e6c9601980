// The message log: the log box of the main panel, mirrored into the log file while the
// port is open. The file is flushed at most a second after a write, so a crash loses at
// most a second of log and a busy log costs no system call per line.
#include <chrono>
#include <cstdarg>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFlushInterval = std::chrono::seconds(1);
Clock::time_point lastFlush;

}  // namespace

void ShowMessage(const char *format, ...) {
    char line[2048];
    line[0] = '\0';
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    SetCtrlVal(mainPanel, MAIN_LOG, line);
    if (SaveSettingData != 1 || !Savefptr) return;
    fputs(line, Savefptr);
    Clock::time_point now = Clock::now();
    if (now - lastFlush < kFlushInterval) return;
    fflush(Savefptr);
    lastFlush = now;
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
