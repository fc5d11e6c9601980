// The watch of a test that sends without waiting (the focus run-in, the iris sweep): the
// commands of each camera queue up as the feed records them, and the camera's replies are
// matched to them in order, as a VISCA camera gives them. An acknowledge or an error goes
// to the oldest command that has neither; a completion goes to the command acknowledged on
// its socket (or, with no acknowledge, to the oldest command still without one). A
// command is judged (burnin/command_outcome.h) at its acknowledge or error, else when its
// reply budget has run out, or at the end of the run. A reply whose header names a camera
// that is not in the run counts as a wrong address for the camera last sent to. A reply
// among stray bytes is taken as what it is (acknowledge, completion, error), garbled.
//
// A test that writes a value a step (the iris sweep) tells each step's value; the commands
// of a step are counted for it as well, camera by camera.
#pragma once
#include <cstdint>
#include <span>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "burnin/command_outcome.h"
#include "burnin/reply_watch.h"
#include "results/store.h"
#include "results/tally.h"

namespace burnin {

class QueuedWatch final : public ReplyWatch {
public:
    // The tallies' units name the cameras (by address); `budgetUs` is a command's reply budget.
    QueuedWatch(std::span<results::Tally> tallies, std::int64_t budgetUs);

    void sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) override;
    void received(const feed::Record &record, std::uint64_t droppedBytes,
                  std::int64_t nowUs) override;
    void expire(std::int64_t nowUs) override;
    void finish(std::int64_t nowUs) override;

    // The commands sent from now on belong to the step that writes `value`.
    void setStep(std::int64_t value);
    // Each step's account so far, camera by camera, in the order of the values.
    std::vector<results::StepResult> steps() const;

    // A command sent and what came for it so far.
    struct Queued : CommandOutcome {
        bool judged = false;
        int socket = 0;  // the socket its acknowledge named
        std::int64_t step = 0;
        bool inStep = false;
    };

private:
    using StepKey = std::pair<int, std::int64_t>;  // the camera's place, the step's value

    int placeOf(int address) const;  // -1 for a camera not in the run
    Queued *firstWhere(int place, bool (*wanted)(const Queued &q, int socket), int socket);
    void judge(int place, Queued &q, std::int64_t nowUs);
    // A reply of `kind` on `socket`; `stray`: bytes that make no message came with it.
    void takeReply(int place, feed::Kind kind, int socket, std::span<const std::uint8_t> bytes,
                   bool stray, std::int64_t nowUs);
    void wrongAddress(const feed::Record &record, std::int64_t nowUs);
    void settle(std::int64_t nowUs);

    std::span<results::Tally> tallies_;
    std::vector<std::deque<Queued>> queues_;
    std::map<StepKey, results::Tally> steps_;
    std::int64_t budgetUs_;
    std::int64_t step_ = 0;
    bool inStep_ = false;
    int lastSent_ = -1;  // the place of the camera last sent to
    std::uint64_t dropped_ = 0;
};

}  // namespace burnin
