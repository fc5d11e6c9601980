// The message log: the log box of the main panel, mirrored into the log file while the
// port is open (app/log_file.cpp). It shows the line's reads and the senders' traces as the
// subscriber of the feed's line events.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/link_book.h"
#include "app/log_file.h"
#include "app/pure/reply_scan.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/wire.h"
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
    if (targetOpen()) return true;
    MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
    return false;
}

namespace {

// "%02X " for each byte of the read, then the line break; a long read in pieces of the most
// one read takes, so that no piece passes the length of a log message.
void showRead(std::span<const std::uint8_t> bytes) {
    char text[3 * kMaxReadPerCall + 1];
    do {
        const auto piece = bytes.first(std::min<std::size_t>(bytes.size(), kMaxReadPerCall));
        text[hexText(piece.data(), piece.size(), text)] = '\0';
        ShowMessage("%s", text);
        bytes = bytes.subspan(piece.size());
    } while (!bytes.empty());
    ShowMessage("\n");
}

void showTrace(const feed::LineEvent &event) {
    ShowMessage("%s", event.title != nullptr ? event.title : "");
    ShowMessage("Send : ");
    if (event.layout == feed::TraceLayout::BlankAfterEach) {
        for (std::uint8_t byte : event.bytes)
            ShowMessage("%02X  ", byte);
        ShowMessage("\n");
        return;
    }
    std::string line;
    char byteText[8];
    for (std::size_t i = 0; i < event.bytes.size(); ++i) {
        std::snprintf(byteText, sizeof byteText, i + 1 < event.bytes.size() ? "%02X  " : "%02X\n",
                      event.bytes[i]);
        line += byteText;
    }
    ShowMessage("%s", line.c_str());
}

}  // namespace

int showLinesInMessageLog(feed::Lines &lines) {
    return lines.subscribe([](const feed::LineEvent &event) {
        if (event.what == feed::LineEvent::What::Read) {
            showRead(event.bytes);
            return;
        }
        showTrace(event);
    });
}
