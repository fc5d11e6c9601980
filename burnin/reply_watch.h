// A run's watch over its commands: told what was sent and what the feed recorded, it tells
// each camera's tally what became of every command. The run-in's watch takes the verdict
// of its waits (burnin/command_watch.h); the tests that send without waiting have theirs
// judged by the replies and the reply budget alone (burnin/queued_watch.h).
#pragma once
#include <cstdint>
#include <span>

#include "burnin/runin_verdict.h"
#include "feed/record.h"

namespace burnin {

class ReplyWatch {
public:
    virtual ~ReplyWatch() = default;
    virtual void sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) = 0;
    // A record of the feed; `droppedBytes` is the link's count of bytes outside messages.
    virtual void received(const feed::Record &record, std::uint64_t droppedBytes,
                          std::int64_t nowUs) = 0;
    // The run judged a wait; `collected` is what the raw reply collector holds.
    virtual void waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected,
                           std::int64_t nowUs) {
        (void)address, (void)end, (void)collected, (void)nowUs;
    }
    // Time has passed: commands whose budget ran out are judged.
    virtual void expire(std::int64_t nowUs) { (void)nowUs; }
    // The run ends: commands whose reply is still awaited count as timed out.
    virtual void finish(std::int64_t nowUs) = 0;
};

}  // namespace burnin
