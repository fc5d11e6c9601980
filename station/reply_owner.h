// Whose a reply is, for a line that waits for one frame's exchange at a time: every frame
// written is told (whether or not anyone waits for its replies), every message heard is
// asked. A reply that answers an earlier frame (an acknowledge or answer that came after
// that frame's wait ended, the replies of a step that did not wait) is that frame's late
// reply and never the current exchange's; one that answers no frame still outstanding goes
// to the current exchange only where it may be its own (a socket's completion or an error
// of the addressed camera before the current command's acknowledge), so a completion whose
// acknowledge was lost is still judged as one.
//
//   station::ReplyOwner owner(3 * timeoutUs);
//   owner.sent(frame, now);
//   if (owner.heard(message, now) == station::ReplyOwner::Whose::Current) exchange.take(message);
#pragma once

#include <cstdint>
#include <span>

#include "visca/reply_matcher.h"

namespace station {

class ReplyOwner {
public:
    enum class Whose : std::uint8_t { Current, Earlier, None };

    // Frames whose replies have not come are kept `keepUs` after they were written (0: until
    // the matcher's limit of frames a camera).
    explicit ReplyOwner(std::int64_t keepUs = 0) : matcher_(keepUs) {}
    void keepFor(std::int64_t keepUs) { matcher_.keepFor(keepUs); }

    // A frame written: the exchange waited for from now on is its.
    void sent(std::span<const std::uint8_t> frame, std::int64_t nowUs);
    Whose heard(std::span<const std::uint8_t> message, std::int64_t nowUs);
    // Late replies of earlier frames heard so far.
    std::uint64_t lateReplies() const { return late_; }
    void clear();

private:
    visca::ReplyMatcher matcher_;
    std::uint64_t next_ = 0, current_ = 0;
    int camera_ = 0;
    bool command_ = false;       // the current frame is a command (not an inquiry or broadcast)
    bool acknowledged_ = false;  // ... and its acknowledge came
    std::uint64_t late_ = 0;
};

}  // namespace station
