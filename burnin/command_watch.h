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

#include "burnin/command_outcome.h"
#include "burnin/reply_watch.h"
#include "burnin/runin_verdict.h"
#include "feed/record.h"
#include "results/tally.h"

namespace burnin {

class CommandWatch final : public ReplyWatch {
public:
    // tallies[address - 1] is camera `address`'s; `budgetUs` is a command's reply budget.
    CommandWatch(std::span<results::Tally> tallies, std::int64_t budgetUs);

    void sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) override;
    void received(const feed::Record &record, std::uint64_t droppedBytes,
                  std::int64_t nowUs) override;
    void waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected,
                   std::int64_t nowUs) override;
    void finish(std::int64_t nowUs) override;

private:
    struct Pending : CommandOutcome {
        bool open = false;
        bool judged = false;
        bool deferred = false;  // its wait closed on a late reply of another camera
    };

    results::Tally *tally(int address);
    Pending *pending(int address);
    void judge(int address, std::int64_t nowUs);
    void takeReply(int camera, const feed::Record &record, std::int64_t nowUs);

    std::span<results::Tally> tallies_;
    std::vector<Pending> pending_;
    std::int64_t budgetUs_;
    int waiting_ = 0;  // the camera whose wait is open
    std::uint64_t dropped_ = 0;
};

}  // namespace burnin
