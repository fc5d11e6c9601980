// Where the bytes of every link enter the feed. The senders' writes and the receiver's
// reads come here; whole messages become records (time, direction, link, camera, kind,
// socket, bytes, decoded text, the inquiry an answer answers) on the feed, and the reads
// and the senders' traces go as they are to the message log's events (feed/line.h).
//
// Reads arrive in any split: each link has a framer of replies that keeps a message begun
// until its FF comes, starts again at a reply header inside an unknown message, throws away
// and counts the bytes that make no message, and hands on a message longer than 16 bytes
// with its start, marked too long. The bytes thrown away go on the feed's notice channel as
// records of kind Noise (at most 16 bytes each), in their place among the read's messages.
// One decoder serves every link; it keeps per link and camera the inquiries asked and not
// yet answered, so an answer decodes by what was asked. Time stamps never go back, even
// when the clock does.
//
//   feed::Tap tap(feed, lines);
//   tap.sent(1, {0x81, 0x09, 0x04, 0x00, 0xFF}, now);  // inquiry record: "Power inquiry"
//   tap.received(1, {0x90, 0x50}, now);                 // a read event; no record yet
//   tap.received(1, {0x02, 0xFF}, now);                 // answer record: "Power: on"
//   tap.received(1, {0x13, 0x90, 0x41, 0xFF}, now);     // noise record 13, then acknowledge
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "feed/feed.h"
#include "feed/line.h"
#include "visca/decoder.h"
#include "visca/framer.h"

namespace feed {

// A run of the bytes of one read that came in together, and when (the caller's clock).
struct ArrivalRun {
    std::size_t count = 0;
    std::int64_t timeUs = 0;
};

class Tap {
public:
    Tap(Feed &messages, Lines &lines) : messages_(messages), lines_(lines) {}

    // Bytes that went on the line in one write, normally one whole message. `meant` is how
    // many the sender wrote: when fewer went (a short write), the message they cut short is
    // a record of kind Other that says so. A write of which nothing went publishes nothing.
    void sent(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs,
              std::size_t meant);
    void sent(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs) {
        sent(link, bytes, timeUs, bytes.size());
    }
    // One read: its event for the log, then a record for every message it completes.
    void received(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs);
    // The same for a read whose bytes came in as `runs` (counts adding up to the bytes'):
    // each message is stamped with the arrival of the run that completed it; bytes past
    // the runs take the last run's time.
    void received(int link, std::span<const std::uint8_t> bytes,
                  std::span<const ArrivalRun> runs);
    // A sender's trace of bytes it sent, for the log.
    void traced(int link, const char *title, TraceLayout layout,
                std::span<const std::uint8_t> bytes, std::int64_t timeUs);

    // The bytes waiting on the link were thrown away unread: the messages among `bytes` (what
    // was read of them on the way out) are still recorded, with no event for the log; then
    // a message begun is forgotten.
    void discarded(int link, std::span<const std::uint8_t> bytes = {}, std::int64_t timeUs = 0);
    // The link was opened or closed: a message begun and the inquiries waiting for their
    // answers are forgotten; the link's counts stay.
    void forget(int link);
    // Everything forgotten, counts included.
    void reset();

    // The link's framer counts (bytes thrown away, messages too long); zero for an unseen link.
    visca::FramerCounts counts(int link) const;
    const visca::Decoder &decoder() const { return decoder_; }

private:
    std::int64_t stamp(std::int64_t timeUs);
    visca::Framer &framer(int link);
    void publish(int link, visca::Direction direction, const visca::Message &message,
                 std::int64_t timeUs);
    // The read's bytes through the link's framer: its messages and its noise, in order.
    void frame(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs);
    void publishNoise(int link, std::int64_t timeUs);
    void sentMessage(int link, std::span<const std::uint8_t> bytes, std::int64_t timeUs);
    void cutShort(int link, std::span<const std::uint8_t> bytes, std::size_t meant,
                  std::int64_t timeUs);

    Feed &messages_;
    Lines &lines_;
    std::map<int, visca::Framer> framers_;  // nodes stay put: lastFramer_ may point at one
    int lastLink_ = 0;
    visca::Framer *lastFramer_ = nullptr;
    visca::Decoder decoder_;
    visca::Decoded decoded_;           // its text is reused: decoding allocates only to grow it
    std::vector<std::uint8_t> noise_;  // thrown away since the last record, at most a read
    std::int64_t lastTimeUs_ = 0;
};

}  // namespace feed
