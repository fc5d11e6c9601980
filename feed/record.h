// One record of the feed: a whole message that crossed a link, in either direction, with
// what it means. Records are handed to subscribers while the bytes they point at are alive;
// a subscriber that keeps a record copies what it needs.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "visca/decoder.h"

namespace feed {

// What a message is, on either side of the line.
enum class Kind : std::uint8_t {
    Command,      // 8x 01 .., 8x 2z (cancel), 8x 99 .. to a camera
    Inquiry,      // 8x 09 ..
    AddressSet,   // 88 30 0w: the broadcast and its reply
    Acknowledge,  // y0 4z
    Completion,   // y0 5z
    Answer,       // y0 50 .. (completion with data)
    Error,        // y0 6z ee
    Other,        // what fits none of these (garbage framed as a message, unknown shapes)
    // What a link had to say that is no message: a bad datagram, a reply out of order, a
    // connection lost and made again. No bytes; the text in `decoded`. Published on the
    // feed's notice channel only, so subscribers of messages never see one.
    Notice,
    // Bytes a link's framer threw away: stray bytes before or between messages, the start of
    // a message a reply header cut short, what a too long message lost. The bytes are the
    // ones thrown away (at most 16 a record, in the order they came); published, as notices
    // are, on the notice channel only.
    Noise,
};
inline constexpr int kKindCount = 10;
const char *kindName(Kind kind);  // "command", "inquiry", ..., "other", "notice", "noise"

// The meaning of a noise record of `count` bytes: "noise: 3 bytes thrown away".
void appendNoiseText(std::string &out, std::size_t count);

struct Record {
    std::int64_t timeUs = 0;  // microseconds since the Unix epoch, when the bytes crossed
    visca::Direction direction = visca::Direction::ToCamera;
    int link = 1;    // the link the message crossed: a serial chain is its port number
    int camera = 0;  // 1..7; 0 for the broadcasts and what names no camera
    Kind kind = Kind::Other;
    int socket = 0;
    bool overlong = false;  // the message was longer than 16 bytes; bytes hold its start
    std::span<const std::uint8_t> bytes;  // header .. FF
    std::string_view decoded;             // "Zoom Direct 0x2A5C (about ×6.2)", "Power: on"
    // The inquiry asked, or the one an answer answers (what reading the bytes again needs).
    const visca::InquiryRow *inquiry = nullptr;
};

}  // namespace feed
