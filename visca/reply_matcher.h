// Which frame a camera's reply answers. The frames sent to each camera of a link stay
// outstanding until they are done: a command until its completion or error, an inquiry
// until its answer or error, a broadcast until its reply. A reply goes to the frame it
// answers, whatever frame is being waited for now:
//
//   y0 4s FF       acknowledge: the oldest command not yet acknowledged; it holds socket s
//   y0 5s FF       completion: the command that holds socket s
//   y0 50 FF       completion without a socket: the oldest interface clear (8x 01 00 01)
//   y0 50 .. FF    answer: the oldest inquiry not yet answered
//   y0 6s ee FF    error: the command that holds socket s, or the cancel of socket s;
//                  s = 0: the oldest command or inquiry not yet acknowledged or answered
//   88 ..          broadcast reply: the oldest broadcast
//
// So a reply that comes after its frame's wait ended is that frame's late reply, never the
// next frame's. Frames are named by the ids their senders give them. A camera keeps at most
// kKept outstanding frames, and none older than the horizon given at construction: a frame
// whose reply never came does not take another's for ever.
//
//   visca::ReplyMatcher matcher(3'000'000);           // frames kept 3 s
//   matcher.sent(7, frame, nowUs);                    // 81 01 04 07 02 FF
//   visca::ReplyMatch m = matcher.received(reply, nowUs);  // 90 41 FF: id 7, Acknowledge
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "visca/replies.h"

namespace visca {

struct ReplyMatch {
    std::uint64_t id = 0;  // the frame the reply answers; 0: none outstanding
    ReplyKind kind = ReplyKind::Unknown;
    bool ends = false;  // the reply ends the frame's exchange (completion, answer, error)
};

class ReplyMatcher {
public:
    static constexpr std::size_t kKept = 16;

    // Frames are forgotten `keepUs` after they were sent; 0 keeps them until done.
    explicit ReplyMatcher(std::int64_t keepUs = 0) : keepUs_(keepUs) {}
    void keepFor(std::int64_t keepUs) { keepUs_ = keepUs; }

    // A frame written; `id` is not 0.
    void sent(std::uint64_t id, std::span<const std::uint8_t> frame, std::int64_t nowUs = 0);
    // A whole message received.
    ReplyMatch received(std::span<const std::uint8_t> message, std::int64_t nowUs = 0);
    // The frame is no longer of interest (its replies go nowhere from now on).
    void forget(std::uint64_t id);
    void clear() { outstanding_.clear(); }
    std::size_t outstanding() const { return outstanding_.size(); }

private:
    enum class Shape : std::uint8_t { Command, Inquiry, Broadcast, Clear, Cancel };
    struct Frame {
        std::uint64_t id;
        int camera;
        Shape shape;
        int socket;  // the acknowledge's, or the cancelled one's; 0 before it
        bool acknowledged;
        std::int64_t sentUs;
    };
    template <typename Accepts>
    Frame *oldest(int camera, Accepts accepts);
    ReplyMatch take(Frame *frame, ReplyKind kind, bool ends);
    ReplyMatch matchError(int camera, int socket);
    void age(std::int64_t nowUs);

    std::int64_t keepUs_;
    std::deque<Frame> outstanding_;
};

}  // namespace visca
