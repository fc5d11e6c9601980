// One frame's exchange with a camera chain: which replies belong to it and when it is
// over. A frame to camera x is over at x's completion, answer or error; a broadcast (88)
// at the first broadcast reply (88 30 0w FF, 88 01 00 01 FF). Replies of other cameras
// and stray messages are kept with the exchange but do not end it.
//
//   station::Exchange exchange(frame);
//   framer.feed(bytes, [&](const visca::Message &m) { exchange.take(m.bytes); });
//   if (exchange.over()) ...
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "visca/replies.h"

namespace station {

enum class Outcome : std::uint8_t {
    Waiting,    // not over yet
    Completed,  // a command's completion (or a broadcast's reply)
    Answered,   // an inquiry's answer
    Failed,     // the camera answered with an error
    NoReply,    // the time ran out
    Stopped,    // the run was interrupted
    LineError,  // the frame could not be written, or the line went away
};

// "completed", "answered", "error", "no answer", "stopped", "line error".
const char *outcomeName(Outcome outcome);

class Exchange {
public:
    explicit Exchange(std::span<const std::uint8_t> frame);

    // A whole message received while the exchange runs; returns true when it belongs to
    // the frame (comes from the addressed camera, or answers a broadcast).
    bool take(std::span<const std::uint8_t> message);
    void end(Outcome outcome) { outcome_ = outcome; }

    bool over() const { return outcome_ != Outcome::Waiting; }
    Outcome outcome() const { return outcome_; }
    int camera() const { return camera_; }  // 1..7, 8 for a broadcast
    // The error code of the reply that ended the exchange with Failed.
    std::uint8_t errorCode() const { return errorCode_; }
    // The answer's bytes after y0 50 (Answered).
    const std::vector<std::uint8_t> &answer() const { return answer_; }

private:
    int camera_ = 0;
    Outcome outcome_ = Outcome::Waiting;
    std::uint8_t errorCode_ = 0;
    std::vector<std::uint8_t> answer_;
};

}  // namespace station
