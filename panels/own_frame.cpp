/*
 * Sends a control's frame through its own function when it has one, otherwise through its table
 * row.
 */
#include "panels/own_frame.h"

#include "app/quelvane.h"
#include "platform/ui.h"

namespace panels {

bool portGuard(uint8_t &address) {
    address = deviceAddress();
    return portConnected();
}

int sendOwnOrRow(int panel, int control, int event, std::span<const OwnFrame> own,
                 std::span<const Row> rows, const Family &family) {
    for (const OwnFrame &o : own) {
        if (o.control != control) continue;
        uint8_t address = 0;
        if (event == EVENT_COMMIT && portGuard(address)) o.send(panel, address);
        // A listed control stops here even on other events or a closed port, never reaching the
        // rows.
        return 0;
    }
    return sendRow(panel, control, event, rows, family);
}

}  // namespace panels
