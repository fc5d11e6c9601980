// The chain commands with fixed frames:
//   address set      88 30 01 FF          broadcast, no device address
//   clear buffer     8x 01 00 01 FF       interface clear of the selected camera
//   command cancel   8x 2s FF             s = 1 (control 17) or 2 (control 16)
//   stop             8x 01 00 01 FF       the interface clear, sent even with the port closed
#include "protocol/fixed_frames.h"

#include "app/quelvane.h"
#include "platform/ui.h"
#include "protocol/frame_io.h"
#include "resources/main_panel.h"

namespace {

constexpr const char *kAddressSetTitle = "\n===============  Address Set  ===============\n";
constexpr const char *kClearTitle = "\n==========  Clear command buffter  ==========\n";
constexpr const char *kCancelTitle = "\n============  Command Cancel  ============\n";

// The fixed frames log their bytes in one line, two blanks apart.
void sendFixed(const char *title, const uint8_t *frame, int length) {
    writeFrame(frame, length);
    ShowMessage("%s", title);
    ShowMessage("Send : ");
    char line[3 * 8 + 2] = {};
    int used = 0;
    for (int i = 0; i < length; ++i)
        used += snprintf(line + used, sizeof line - static_cast<size_t>(used),
                         i + 1 < length ? "%02X  " : "%02X\n", frame[i]);
    ShowMessage("%s", line);
}

void sendInterfaceClear() {
    const uint8_t frame[] = {static_cast<uint8_t>(0x80 + deviceAddress()), 0x01, 0x00, 0x01, 0xFF};
    sendFixed(kClearTitle, frame, sizeof frame);
}

}  // namespace

void sendAddressSet() {
    static constexpr uint8_t kFrame[] = {0x88, 0x30, 0x01, 0xFF};
    sendFixed(kAddressSetTitle, kFrame, sizeof kFrame);
}

int AddressSet(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !portConnected()) return 0;
    sendAddressSet();
    return 0;
}

int ClearBuf(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !portConnected()) return 0;
    sendInterfaceClear();
    return 0;
}

int Stop_List(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    sendInterfaceClear();
    return 0;
}

int CmdCancel(int, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !portConnected()) return 0;
    uint8_t socket = control == MAIN_CANCEL_SOCKET1 ? 1 : 2;
    const uint8_t frame[] = {static_cast<uint8_t>(0x80 + deviceAddress()),
                             static_cast<uint8_t>(0x20 + socket), 0xFF};
    sendFixed(kCancelTitle, frame, sizeof frame);
    return 0;
}
