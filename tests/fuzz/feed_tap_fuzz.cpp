// Arbitrary writes and reads through the feed's tap, on four links, with time stamps that
// may go back. Layout, repeated until the input ends:
//   byte 0        bit 0: 0 a write, 1 a read; bits 1-2: the link; bits 3-7: bytes of a write
//                 that did not go on the line (a short write)
//   byte 1        the time step, signed (the clock may be set back)
//   byte 2        n, the number of bytes (low 5 bits)
//   bytes 3..     the n bytes
// Checks: every record holds 1..16 bytes and a text; its camera is 0..7 and its kind one of
// the kinds; time stamps never go back; a read is one line event with its bytes; what the
// tap holds stays bounded.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "feed/tap.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr int kLinks = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    feed::Feed feed;
    feed::Lines lines;
    feed::Tap tap(feed, lines);
    std::int64_t lastTime = 0;
    std::size_t events = 0;
    feed.subscribe([&](const feed::Record &r) {
        check(!r.bytes.empty() && r.bytes.size() <= visca::kMaxMessageBytes);
        check(!r.decoded.empty());
        check(r.camera >= 0 && r.camera <= visca::kMaxCameraAddress);
        check(static_cast<int>(r.kind) < feed::kKindCount);
        check(r.link >= 0 && r.link < kLinks);
        check(r.timeUs >= lastTime);
        lastTime = r.timeUs;
    });
    lines.subscribe([&](const feed::LineEvent &e) {
        check(e.timeUs >= lastTime);
        lastTime = e.timeUs;
        ++events;
    });

    std::int64_t clock = 1'000'000;
    std::size_t reads = 0;
    for (std::size_t at = 0; at + 3 <= size;) {
        const std::uint8_t op = data[at];
        clock += static_cast<std::int8_t>(data[at + 1]);
        const std::size_t n = std::min<std::size_t>(data[at + 2] & 0x1F, size - at - 3);
        const auto bytes = std::span(data + at + 3, n);
        const int link = (op >> 1) & 0x03;
        if (op & 1) {
            tap.received(link, bytes, clock);
            ++reads;
        } else {
            tap.sent(link, bytes, clock, n + (op >> 3));
        }
        at += 3 + n;
    }
    check(events == reads);
    check(tap.decoder().pending().links() <= kLinks);
    return 0;
}
