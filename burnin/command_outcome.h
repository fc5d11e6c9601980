// What became of one command, as its replies came: the pieces both watches share (the
// run-in's, whose waits judge each command, and the queued one of the tests that send
// without waiting). A command's outcome goes to its camera's tally once:
//
//   what came                                  counted as
//   an error reply y0 6z ee                    error reply, by code ee
//   stray bytes around its reply               garbage
//   its acknowledge within the reply budget    acknowledged in time (latency: send to it)
//   a completion but no acknowledge            acknowledge missing
//   nothing (or an acknowledge too late)       time-out
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "results/tally.h"

namespace burnin {

struct CommandOutcome {
    bool acked = false;
    bool completed = false;
    bool garbled = false;
    int errorCode = -1;
    std::int64_t sentUs = 0;
    std::int64_t ackUs = 0;
    std::string frame;  // hex
    std::string got;    // hex of what came for it

    // Keeps the bytes of a reply for the failure record (up to a few replies).
    void note(std::span<const std::uint8_t> bytes);
    // "sent 81 01 04 08 02 FF; <tail>"
    std::string failureRecord(const std::string &tail) const;
    // Tells `tally` the outcome, judged at `nowUs`.
    void tell(results::Tally &tally, std::int64_t budgetUs, std::int64_t nowUs) const;
};

std::string hexOf(std::span<const std::uint8_t> bytes);
// "got 90 60 03 FF (Buffer full)"
std::string errorText(std::span<const std::uint8_t> collected, int code);
// Where the reply inside a garbled message begins (C3 A0 41 FF: at 1): the last reply
// header followed by a reply kind (4z, 5z, 6z); 0 when there is none.
std::size_t embeddedReplyAt(std::span<const std::uint8_t> bytes);
// The camera whose reply stands inside a garbled message (C3 A0 41 FF: camera 2); 0 when
// there is none.
int embeddedSender(std::span<const std::uint8_t> bytes);

}  // namespace burnin
