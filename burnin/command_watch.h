// What became of each command the run-in sent, camera by camera, told to that camera's
// tally. The run-in's own judgement of a wait (the collector closed on the camera's
// acknowledge or error, on another header, or the budget ran out) decides the outcome;
// the feed's records of the same moments say which camera a reply really came from, how
// long it took, whether a completion came, and whether stray bytes garbled it.
//
//   outcome at the end of a wait        counted as
//   the camera's own acknowledge        acknowledged in time (latency: send to its record)
//   the camera's own error y0 6z ee     error reply, by code ee
//   stray bytes around its reply        garbage
//   another camera's header             wrong address, unless that camera still owed an
//                                       acknowledge (a late one): then this camera's own
//                                       reply decides, as soon as it comes
//   no acknowledge, a completion came   acknowledge missing
//   nothing                             time-out
//
// A reply that names a camera never counts for that camera unless that camera is waiting
// for it, so a misbehaving camera changes no other camera's result.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "burnin/runin_verdict.h"
#include "feed/record.h"
#include "results/tally.h"

namespace burnin {

class CommandWatch {
public:
    // tallies[address - 1] is camera `address`'s; `budgetUs` is a command's reply budget.
    CommandWatch(std::vector<results::Tally> &tallies, std::int64_t budgetUs);

    void sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs);
    // A record of the feed; `droppedBytes` is the link's count of bytes outside messages.
    void received(const feed::Record &record, std::uint64_t droppedBytes, std::int64_t nowUs);
    // The run-in judged a wait; `collected` is what the raw reply collector holds.
    void waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected,
                   std::int64_t nowUs);
    // The run ends: commands whose reply is still awaited count as timed out.
    void finish(std::int64_t nowUs);

private:
    struct Pending {
        bool open = false;
        bool judged = false;
        bool deferred = false;  // its wait closed on a late reply of another camera
        bool acked = false;
        bool completed = false;
        bool garbled = false;
        int errorCode = -1;
        std::int64_t sentUs = 0;
        std::int64_t ackUs = 0;
        std::string frame;  // hex
        std::string got;    // hex of what came for it
    };

    results::Tally *tally(int address);
    Pending *pending(int address);
    void judge(int address, std::int64_t nowUs);
    void takeReply(int camera, const feed::Record &record, std::int64_t nowUs);
    void note(Pending &p, std::span<const std::uint8_t> bytes);
    std::string failureRecord(const Pending &p, const char *tail) const;

    std::vector<results::Tally> &tallies_;
    std::vector<Pending> pending_;
    std::int64_t budgetUs_;
    int waiting_ = 0;  // the camera whose wait is open
    std::uint64_t dropped_ = 0;
};

}  // namespace burnin
