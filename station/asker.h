// The seam between a run of exchanges and the line it goes over: something that writes a
// frame and tells, once, how the frame's exchange ended. The command line's own line
// (LineSession) answers at once, holding the caller while it waits; the window's link
// answers later from its event loop, so the window stays live.
#pragma once

#include <cstdint>
#include <span>

#include "station/pending_exchange.h"

namespace station {

class Asker {
public:
    // Writes `frame` and calls `done` once with the end of its exchange: before returning,
    // or later from the event loop. Never both, never twice.
    virtual void ask(std::span<const std::uint8_t> frame, int timeoutMs,
                     PendingExchange::Done done) = 0;

protected:
    ~Asker() = default;
};

}  // namespace station
