// Notices a network link would otherwise give once per packet (a datagram from another
// sender, a bad or repeated datagram, a message sent again, a write that could not go) are
// said at most once a second each: the first of a kind in full, the others of the same
// second counted and said as one line when the second is over ("ignored 4,987 more
// datagrams not from the camera in the last second"). A flood costs one line a second.
//
//   net::NoticeLimiter limiter([](const std::string &line) { log(line); });
//   limiter.notice(net::Repeat::Stranger, "datagram from ... ignored: not the camera", nowMs);
//   if (auto at = limiter.nextFlushMs()) arm a timer for *at, then limiter.flush(nowAtThen);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace net {

enum class Repeat : std::uint8_t {
    Stranger,        // a datagram from another sender
    Malformed,       // a datagram that cannot be read
    UnexpectedType,  // a datagram of a type the camera should not send
    Repeated,        // the same reply once more
    OutOfOrder,      // a reply after a later message's
    SentAgain,       // a message without a reply sent once more
    TimedOut,        // a message without a reply after it was sent again
    ControlReport,   // the camera reports an error of the numbers or of a message
    SequenceReset,   // the numbers reset after the camera found them abnormal
    NotSent,         // a write that could not go out (or only in part)
    StrayBytes,      // bytes outside a message, not sent
    Count_
};

// "1,234,567": counts in notices are read at a glance.
std::string groupedCount(std::uint64_t count);

class NoticeLimiter {
public:
    static constexpr std::int64_t kWindowMs = 1000;

    explicit NoticeLimiter(std::function<void(const std::string &)> say) : say_(std::move(say)) {}

    // Said now when it is the first of its kind this second, else counted.
    void notice(Repeat kind, const std::string &text, std::int64_t nowMs);
    // Says the count of every kind whose second is over; a kind still counting keeps its
    // window, a quiet one is said in full again next time.
    void flush(std::int64_t nowMs);
    // Says every count still held, whatever the time (the link closes).
    void flushAll();
    // When the earliest second still open ends.
    std::optional<std::int64_t> nextFlushMs() const;

private:
    struct Window {
        bool open = false;
        std::int64_t endMs = 0;
        std::uint64_t counted = 0;
    };
    void sayCount(Repeat kind, Window &window);

    std::function<void(const std::string &)> say_;
    std::array<Window, static_cast<std::size_t>(Repeat::Count_)> windows_{};
};

}  // namespace net
