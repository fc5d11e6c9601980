/*
 * Turns the raw bytes that cross a link into records of whole messages and publishes them on the
 * feed. Sent bytes are cut at each FF, while received bytes pass through a framer kept for each
 * link, since a reply may come in parts. Raw reads and senders' traces go to the separate lines
 * channel, and bytes the framer throws away go to the notice channel. The links share one decoder,
 * one text buffer and one last time stamp, so a record's text lasts only until the next record is
 * made.
 */
#include "feed/tap.h"

#include <algorithm>
#include <array>

#include "visca/header.h"
#include "visca/text.h"

namespace feed {
namespace {

// What a message to a camera is, by its first byte after the header.
struct ShapeRow {
    // A row matches when the byte under the mask equals `first`: 0x23 & 0xF0 is 0x20, so 8x 23 is
    // the cancel of socket 3.
    std::uint8_t first;
    std::uint8_t mask;
    Kind kind;
};
// clang-format off
constexpr ShapeRow kToCamera[] = {
    {0x01, 0xFF, Kind::Command},     // 8x 01 ..: camera, pan-tilt, interface clear
    {0x20, 0xF0, Kind::Command},     // 8x 2z: cancel of socket z
    {0x99, 0xFF, Kind::Command},     // 8x 99 ..: image-processor registers
    {0x09, 0xFF, Kind::Inquiry},     // 8x 09 ..
    {0x30, 0xFF, Kind::AddressSet},  // 88 30 0w
};

// A reply kind with no row here falls through to the last line of kindOf.
struct ReplyRow {
    visca::ReplyKind reply;
    Kind kind;
};
constexpr ReplyRow kFromCamera[] = {
    {visca::ReplyKind::Acknowledge, Kind::Acknowledge},
    {visca::ReplyKind::Completion,  Kind::Completion},
    {visca::ReplyKind::Answer,      Kind::Answer},
    {visca::ReplyKind::Error,       Kind::Error},
    {visca::ReplyKind::AddressSet,  Kind::AddressSet},
};
// clang-format on

bool wellFormed(const visca::Message &message) {
    // The size is tested before front() and back(), which are undefined on an empty span. Three
    // bytes also make the read of bytes[1] in kindOf valid.
    const auto bytes = message.bytes;
    return !message.overlong && bytes.size() >= 3 && visca::isHeader(bytes.front()) &&
           bytes.back() == visca::kTerminator;
}

Kind kindOf(visca::Direction direction, const visca::Message &message,
            const visca::Decoded &decoded) {
    if (!wellFormed(message)) return Kind::Other;
    if (direction == visca::Direction::FromCamera) {
        for (const ReplyRow &row : kFromCamera)
            if (row.reply == decoded.reply) return row.kind;
    } else {
        for (const ShapeRow &row : kToCamera)
            if ((message.bytes[1] & row.mask) == row.first) return row.kind;
    }
    // No row matched, so the decoder has the last word: a message it knows as a command is still a
    // Command.
    return decoded.command != nullptr ? Kind::Command : Kind::Other;
}

}  // namespace

// Keeps time from running backwards across all links: after 1000, a stamp of 900 comes out as
// 1000.
std::int64_t Tap::stamp(std::int64_t timeUs) {
    lastTimeUs_ = std::max(lastTimeUs_, timeUs);
    return lastTimeUs_;
}

// Remembers the framer used last, so a run of reads on one link needs no lookup. The pointer
// relies on framers staying in place when other links are added, and reset must drop it.
visca::Framer &Tap::framer(int link) {
    if (lastFramer_ == nullptr || link != lastLink_) {
        lastFramer_ = &framers_.try_emplace(link, visca::Direction::FromCamera).first->second;
        lastLink_ = link;
    }
    return *lastFramer_;
}

// The record only points at the message's bytes and at decoded_.text, so both must stay unchanged
// until the subscribers have returned.
void Tap::publish(int link, visca::Direction direction, const visca::Message &message,
                  std::int64_t timeUs) {
    decoder_.decode(link, direction, message, decoded_);
    Record record;
    record.timeUs = timeUs;
    record.direction = direction;
    record.link = link;
    record.camera = decoded_.camera;
    record.kind = kindOf(direction, message, decoded_);
    record.socket = decoded_.socket;
    record.overlong = message.overlong;
    record.bytes = message.bytes;
    record.decoded = decoded_.text;
    record.inquiry = decoded_.inquiry;
    messages_.publish(record);
}

// A message as a sender wrote it; one longer than 16 bytes is shown by its start, as the
// framer hands on a long reply.
void Tap::sentMessage(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
    if (bytes.size() <= visca::kMaxMessageBytes) {
        publish(link, visca::Direction::ToCamera, {bytes, false, bytes.size()}, timeUs);
        return;
    }
    std::array<std::uint8_t, visca::kMaxMessageBytes> start{};
    // Keeps the first 15 bytes and the very last one, so the shown start still ends as the message
    // did: of 20 bytes, the 16th to 19th are left out.
    std::copy_n(bytes.begin(), start.size() - 1, start.begin());
    start.back() = bytes.back();
    publish(link, visca::Direction::ToCamera, {start, true, bytes.size()}, timeUs);
}

// Needs at least one byte, since front() is read; `sent` calls it only with a rest that is not
// empty. The decoder is not asked: its text buffer is borrowed for the wording.
void Tap::cutShort(int link, std::span<const std::uint8_t> bytes, std::size_t meant,
                   std::int64_t timeUs) {
    Record record;
    record.timeUs = timeUs;
    record.direction = visca::Direction::ToCamera;
    record.link = link;
    const int address = visca::commandReceiver(bytes.front());
    // With any other address the camera stays 0, the value for messages that name no camera.
    if (visca::isHeader(bytes.front()) && address <= visca::kMaxCameraAddress)
        record.camera = address;
    record.kind = Kind::Other;
    record.bytes = bytes.first(std::min(bytes.size(), visca::kMaxMessageBytes));
    record.overlong = bytes.size() > visca::kMaxMessageBytes;
    std::string &text = decoded_.text;
    text.clear();
    text += "cut short: ";
    visca::appendDecimal(text, static_cast<unsigned>(bytes.size()));
    text += " of ";
    visca::appendDecimal(text, static_cast<unsigned>(meant));
    text += " bytes written: ";
    visca::appendBytes(text, record.bytes);
    record.decoded = text;
    messages_.publish(record);
}

// One write may hold several messages, all given the same time. If 8 of 12 bytes went out and the
// first message took 6, that one is published whole and the rest reads "cut short: 2 of 6 bytes
// written".
void Tap::sent(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs,
               std::size_t meant) {
    timeUs = stamp(timeUs);
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != visca::kTerminator) continue;
        sentMessage(link, bytes.subspan(start, i + 1 - start), timeUs);
        start = i + 1;
    }
    // Nothing is left over, also when a short write happened to stop right after an FF.
    if (start == bytes.size()) return;
    const auto rest = bytes.subspan(start);
    if (bytes.size() < meant) {
        cutShort(link, rest, meant - start, timeUs);
        return;
    }
    sentMessage(link, rest, timeUs);  // no FF at its end: decodes to "not a message"
}

// Splits the gathered noise into records of at most 16 bytes: 40 bytes give 16, 16 and 8. The
// records point into noise_, so it is cleared only after the loop.
void Tap::publishNoise(int link, std::int64_t timeUs) {
    const std::span<const std::uint8_t> noise(noise_);
    for (std::size_t at = 0; at < noise.size(); at += visca::kMaxMessageBytes) {
        Record record;
        record.timeUs = timeUs;
        record.direction = visca::Direction::FromCamera;
        record.link = link;
        record.kind = Kind::Noise;
        record.bytes = noise.subspan(at, std::min(visca::kMaxMessageBytes, noise.size() - at));
        std::string &text = decoded_.text;
        text.clear();
        appendNoiseText(text, record.bytes.size());
        record.decoded = text;
        messages_.notices.publish(record);
    }
    noise_.clear();
}

// Noise is gathered until the next message or the end of the read, then published ahead of that
// message, which keeps the order on the line. Pieces handed over one after another thus become one
// run.
void Tap::frame(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
    framer(link).feed(
        bytes,
        [&](const visca::Message &message) {
            if (!noise_.empty()) publishNoise(link, timeUs);
            publish(link, visca::Direction::FromCamera, message, timeUs);
        },
        [&](std::span<const std::uint8_t> noise) {
            noise_.insert(noise_.end(), noise.begin(), noise.end());
        });
    if (!noise_.empty()) publishNoise(link, timeUs);
}

// The raw read is published before the messages framed from it, so the lines channel hears of the
// bytes first.
void Tap::received(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
    timeUs = stamp(timeUs);
    lines_.publish({LineEvent::What::Read, timeUs, link, bytes});
    frame(link, bytes, timeUs);
}

void Tap::received(int link, std::span<const std::uint8_t> bytes,
                   std::span<const ArrivalRun> runs) {
    // Nothing at all is published without runs; a caller that has no arrival times uses the other
    // overload, as StationLine::poll does.
    if (runs.empty()) return;
    // Never before what was stamped earlier, each run in its own time.
    const std::int64_t before = lastTimeUs_;
    // Stamping the last run moves lastTimeUs_ on, so the runs are held against the value saved
    // before it. With 100 saved and runs at 150 and 200, the read is stamped 200 but the first
    // run's messages keep 150.
    lines_.publish({LineEvent::What::Read, stamp(runs.back().timeUs), link, bytes});
    std::size_t at = 0;
    for (std::size_t i = 0; i < runs.size() && at < bytes.size(); ++i) {
        const bool last = i + 1 == runs.size();
        // The last run takes all that remains, so counts that add up to too little lose no bytes;
        // counts that are too large are cut to what is there.
        const std::size_t count =
            last ? bytes.size() - at : std::min(runs[i].count, bytes.size() - at);
        frame(link, bytes.subspan(at, count), std::max(before, runs[i].timeUs));
        at += count;
    }
}

void Tap::traced(int link, const char *title, TraceLayout layout,
                 std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
    lines_.publish({LineEvent::What::Trace, stamp(timeUs), link, bytes, title, layout});
}

// Whole messages among the dropped bytes are still published. The framer is then emptied, so that
// a half message does not join up with the next reply.
void Tap::discarded(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
    if (!bytes.empty()) frame(link, bytes, stamp(timeUs));
    framer(link).clear();
}

// Drops one link's partial message and its pending entries in the decoder; other links and the
// last time stamp are left alone.
void Tap::forget(int link) {
    framer(link).clear();
    decoder_.pending().clearLink(link);
}

void Tap::reset() {
    framers_.clear();
    // The clear above destroyed the framer this points at, so without this line the next call for
    // the same link would use a dead object.
    lastFramer_ = nullptr;
    lastLink_ = 0;
    decoder_.pending().clear();
    lastTimeUs_ = 0;
}

// Looks the link up with find rather than framer(), so that asking for counts does not create a
// framer.
visca::FramerCounts Tap::counts(int link) const {
    const auto found = framers_.find(link);
    return found == framers_.end() ? visca::FramerCounts{} : found->second.counts();
}

}  // namespace feed
