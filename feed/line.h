// What the message log shows of a link, as it happened: each read as the receiver took it
// off the line (a part of a message, or several), and each trace a sender writes of the
// bytes it sent, with its title and its layout. The message records of the feed say what
// the bytes mean; these events keep the log's lines exactly as they have always been.
#pragma once
#include <cstdint>
#include <span>

#include "feed/channel.h"

namespace feed {

// How a trace lays out its bytes after "Send : ".
enum class TraceLayout : std::uint8_t {
    BlankAfterEach,  // "81  01  04  07  02  FF  " and the line break: the frame senders
    BlankBetween,    // "88  30  01  FF" and the line break: the chain's fixed frames
};

struct LineEvent {
    enum class What : std::uint8_t {
        Read,   // bytes as one read took them off the line (possibly none, after an error)
        Trace,  // a sender's trace of the bytes it sent
    };
    What what = What::Read;
    std::int64_t timeUs = 0;  // microseconds since the Unix epoch
    int link = 1;
    std::span<const std::uint8_t> bytes;
    const char *title = nullptr;  // the trace's title line(s)
    TraceLayout layout = TraceLayout::BlankAfterEach;
};

class Lines : public Channel<LineEvent> {};

}  // namespace feed
