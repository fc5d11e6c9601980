// The program's link as a line a run of exchanges can ask: each frame goes out through the
// senders' own path (discarding both port queues, writing, the trace in the message log
// under the inquiry title), and its replies come back from the feed, which the reply
// receiver fills as it reads. Nothing waits inside a call: the window stays live.
#pragma once

#include <cstdint>
#include <span>

#include "station/asker.h"

namespace panels {

class LinkAsker final : public station::Asker {
public:
    LinkAsker();
    ~LinkAsker();
    LinkAsker(const LinkAsker &) = delete;
    LinkAsker &operator=(const LinkAsker &) = delete;

    void ask(std::span<const std::uint8_t> frame, int timeoutMs,
             station::PendingExchange::Done done) override;

    // Ends the wait under way, and every later one, as stopped.
    void stop();

private:
    station::PendingExchange pending_;
    int feedId_ = 0;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace panels
