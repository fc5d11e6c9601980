// The main panel's chain buttons: address set, clear buffer, command cancel and stop. They
// send the fixed frames of protocol/fixed_frames.h; all but stop need the port open.
#include "app/quelvane.h"
#include "platform/ui.h"
#include "protocol/fixed_frames.h"
#include "resources/main_panel.h"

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
    sendCommandCancel(control == MAIN_CANCEL_SOCKET1 ? 1 : 2);
    return 0;
}
