// The sequence numbers of one VISCA-over-IP link: the number each message takes, the
// messages still waiting for their first reply (for a resend and then a time-out), and
// what a reply's number says about it. Replies to a command (acknowledge, completion)
// carry the command's number, so a number answered once may be answered again; the very
// same reply twice is a repeat. A camera may instead number its replies itself: once a
// reply carries a number this link never sent, the numbers of replies no longer say which
// message they answer, and each reply is taken in order (an acknowledge, answer or error
// by the oldest message still waiting, a completion as a further reply); only the same
// number with the same payload again, with nothing sent since, is a repeat. Times are
// milliseconds of any steady clock.
//
//   visca::ip::SequenceBook book;
//   book.reset();                                  // the link opened
//   const std::uint32_t n = book.take();
//   book.sent(n, datagram, nowMs);
//   book.replied(n, payload);                      // Verdict::First
//   book.due(nowMs, 300, due);                     // resend once, then time-out
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "visca/ip_codec.h"

namespace visca::ip {

enum class Verdict : std::uint8_t {
    First,       // the first reply to a message waiting
    Later,       // a further reply to an answered message (a completion after its acknowledge)
    OutOfOrder,  // the first reply to a message, after a later message was already answered
    Repeated,    // the same reply to the same message once more
    Unexpected,  // a number this link never sent, or sent too long ago
};
const char *verdictName(Verdict verdict);  // "out of order", ...

struct Due {
    std::uint32_t sequence = 0;
    bool resend = false;                 // true: send `datagram` again; false: time-out
    const Datagram *datagram = nullptr;  // valid until the book changes
};

class SequenceBook {
public:
    // Numbers start again at 0 and nothing waits (the link opened).
    void reset();
    // Numbers start again at 0 and nothing waits; what was learnt of the camera's own
    // numbering stays (the camera found the numbers abnormal and they were reset).
    void restartNumbers();
    std::uint32_t take() { return next_++; }
    // `afterReset`: a message sent again after the numbers were reset for it.
    void sent(std::uint32_t sequence, const Datagram &datagram, std::int64_t nowMs,
              bool afterReset = false);
    Verdict replied(std::uint32_t sequence, std::span<const std::uint8_t> payload);
    // True once a reply carried a number this link never sent.
    bool ownNumbers() const { return ownNumbers_; }
    // The message a report of an abnormal number `sequence` refuses, to be sent again
    // after the numbers are reset: the message of that number, or (when the camera
    // numbers its replies itself) the newest still waiting. Nothing when there is none, or
    // when it is itself a message sent again after a reset.
    std::optional<Datagram> refusedMessage(std::uint32_t sequence);
    // Messages whose reply is `timeoutMs` overdue: the first time each is due for a resend,
    // the second time it has timed out and waits no more.
    void due(std::int64_t nowMs, int timeoutMs, std::vector<Due> &out);
    // When the next message falls due, if any waits.
    std::optional<std::int64_t> nextDeadline(int timeoutMs) const;
    std::size_t waiting() const;

    static constexpr std::size_t kRemembered = 32;  // messages whose replies are recognised
    static constexpr std::size_t kRepliesKept = 4;  // per message, for telling repeats

private:
    struct Entry {
        std::uint32_t sequence = 0;
        Datagram datagram;
        std::int64_t sentMs = 0;
        int sends = 1;
        bool answered = false;
        bool timedOut = false;
        bool afterReset = false;
        std::vector<Datagram> replies;  // payloads only (size = payload bytes)
    };
    // A reply taken while the camera numbers its replies itself.
    struct OwnReply {
        std::uint32_t sequence = 0;
        Datagram payload;
        std::uint64_t sentBefore = 0;  // messages sent when it was taken
    };
    Entry *find(std::uint32_t sequence, std::size_t &index);
    static bool seen(const Entry &entry, std::span<const std::uint8_t> payload);
    Verdict repliedInOrder(std::uint32_t sequence, std::span<const std::uint8_t> payload);

    std::uint32_t next_ = 0;
    std::uint64_t sentCount_ = 0;
    bool ownNumbers_ = false;
    std::deque<Entry> entries_;        // oldest first
    std::deque<OwnReply> ownReplies_;  // newest last
};

}  // namespace visca::ip
