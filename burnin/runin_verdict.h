// How the run-in judges the end of a reply wait and what it writes into the log.
#pragma once
#include <cstdint>

#include "app/pure/reply_scan.h"

namespace burnin {

enum class WaitEnd {
    Closed,    // the collector closed on an acknowledge, an error or an address-set reply
    TimedOut,  // the poll budget ran out first
    Ended,     // quit, or the port went away and did not come back
};

// The short name of a VISCA error code (byte 2 of y0 6z ee FF) in the error table.
const char *viscaErrorName(uint8_t code);

// The lines for one command's wait, for the camera whose reply header is `expected`, from
// what `collector` holds (the main port's: the receiver's globals); nothing when the
// addressed camera acknowledged or the wait was ended.
void logCommandVerdict(WaitEnd end, uint8_t expected, const ReplyCollector &collector);
void logCommandVerdict(WaitEnd end, uint8_t expected);

// The lines for a device check; returns the cameras counted (0 when none answered or
// the count is implausible).
int logDeviceCheck(WaitEnd end, const ReplyCollector &collector);
int logDeviceCheck(WaitEnd end);

}  // namespace burnin
