// One frame's exchange waited for without holding the caller: whoever reads the line hands
// in each whole message as it comes, and a timer ends the wait nobody answers. The wait is
// `timeoutMs` long from the frame written; the camera's first acknowledge of a command
// starts the wait for its completion, `timeoutMs` long from that acknowledge (a completion
// may come well after its acknowledge). Nothing else moves the end of the wait: a camera
// repeating a message, or a peer sending without end, does not hold it open. Needs a running
// Qt event loop for its time-out, nothing more.
//
//   station::PendingExchange pending;
//   pending.begin(frame, 1000, [](const station::Exchanged &done) { ... });
//   framer.feed(bytes, [&](const visca::Message &m) { pending.take(m.bytes); });
#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "station/exchange.h"
#include "station/reply_owner.h"

namespace station {

struct Exchanged {
    Outcome outcome = Outcome::Waiting;
    std::uint8_t errorCode = 0;        // of a Failed exchange
    std::vector<std::uint8_t> answer;  // bytes after y0 50 of an Answered exchange
    std::string answerMeaning;         // the decoded answer ("Power: on")
    std::vector<std::uint8_t> reply;   // the last reply of the addressed camera, whole
    std::string detail;                // why a line error happened
};

class PendingExchange {
public:
    using Done = std::function<void(const Exchanged &)>;

    PendingExchange();

    // Starts waiting for the replies of `frame`, just written; `done` hears once how the
    // exchange ended. A wait still running is ended as Stopped first.
    void begin(std::span<const std::uint8_t> frame, int timeoutMs, Done done);
    // A whole message received while waiting, with its decoded text; true when it belongs
    // to the frame. False, and nothing kept, when nothing is waited for or the wait's time
    // has run out (it then ends as NoReply).
    bool take(std::span<const std::uint8_t> message, const std::string &meaning = {});
    // Ends the wait as NoReply when its time has run out, even while the timer's event has
    // not come yet (a reader busy with a stream of bytes); true when the wait is over.
    bool endIfOverdue();
    // Ends the wait now (Stopped, LineError with the reason); nothing when none runs.
    void end(Outcome outcome, const std::string &detail = {});

    bool waiting() const { return exchange_.has_value() && !exchange_->over(); }

private:
    void restart(int timeoutMs);
    void finish();

    std::optional<Exchange> exchange_;
    ReplyOwner owner_;  // every frame begun, so a late reply stays its own frame's
    Exchanged result_;
    Done done_;
    QTimer timer_;
    QDeadlineTimer deadline_;
    int timeoutMs_ = 0;
    bool acknowledged_ = false;  // the completion's wait has begun
};

}  // namespace station
