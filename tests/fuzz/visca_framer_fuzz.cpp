// Arbitrary bytes through the VISCA framers of both directions, cut into reads at arbitrary
// places. Layout:
//   byte 0        number m of read lengths that follow (low 4 bits)
//   bytes 1..m    read lengths (1..256, used in turn; none: one read of everything)
//   the rest      the bytes that arrive
// Checks: every message is 2..16 bytes, opens with a header byte and ends with FF; every
// byte is in a message, thrown away or held; the bytes handed on as noise are the ones
// counted; the held part never passes 16 bytes; the same messages, noise and counts come out
// whatever the cuts; on the side of what cameras send, a reply header inside a message is
// found only in an answer (y0 50 ..), the one reply whose data may have the top bit set.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "visca/framer.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Seen {
    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> noise;
    std::uint64_t overlong = 0;
    std::uint64_t kept = 0;
};

void checkReply(const visca::Message &m) {
    bool inner = false;
    for (std::size_t i = 1; i + 1 < m.bytes.size(); ++i)
        inner = inner || visca::isReplyHeader(m.bytes[i]);
    if (!inner) return;
    check(visca::isReplyHeader(m.bytes[0]) && m.bytes[0] != visca::kBroadcastHeader);
    check(m.bytes[1] == 0x50);
}

void onMessage(Seen &seen, visca::Direction direction, const visca::Message &m) {
    check(m.bytes.size() >= 2 && m.bytes.size() <= visca::kMaxMessageBytes);
    check(visca::isHeader(m.bytes.front()) && m.bytes.back() == visca::kTerminator);
    for (std::size_t i = 1; i + 1 < m.bytes.size(); ++i)
        check(m.bytes[i] != visca::kTerminator);
    check(m.overlong == (m.length > visca::kMaxMessageBytes));
    check(m.length >= m.bytes.size());
    if (direction == visca::Direction::FromCamera) checkReply(m);
    seen.messages.emplace_back(m.bytes.begin(), m.bytes.end());
    seen.overlong += m.overlong;
    seen.kept += m.bytes.size();
}

void feed(visca::Framer &framer, Seen &seen, std::span<const std::uint8_t> bytes) {
    framer.feed(
        bytes, [&](const visca::Message &m) { onMessage(seen, framer.direction(), m); },
        [&](std::span<const std::uint8_t> noise) {
            check(!noise.empty() && noise.size() <= visca::kMaxMessageBytes);
            seen.noise.insert(seen.noise.end(), noise.begin(), noise.end());
        });
}

void checkSplits(visca::Direction direction, const std::uint8_t *lengths, std::size_t lengthCount,
                 std::span<const std::uint8_t> stream) {
    visca::Framer cut(direction), whole(direction);
    Seen seenCut, seenWhole;
    std::size_t at = 0;
    for (std::size_t read = 0; at < stream.size(); ++read) {
        std::size_t n =
            lengthCount ? static_cast<std::size_t>(lengths[read % lengthCount]) + 1 : stream.size();
        if (n > stream.size() - at) n = stream.size() - at;
        feed(cut, seenCut, stream.subspan(at, n));
        check(cut.held() <= visca::kMaxMessageBytes);
        at += n;
    }
    feed(whole, seenWhole, stream);
    check(seenCut.messages == seenWhole.messages);
    check(seenCut.noise == seenWhole.noise);
    const visca::FramerCounts &c = cut.counts();
    const visca::FramerCounts &w = whole.counts();
    check(c.messages == w.messages && c.droppedBytes == w.droppedBytes &&
          c.overlong == w.overlong && cut.held() == whole.held());
    check(c.overlong == seenCut.overlong);
    check(c.messages == seenCut.messages.size());
    check(c.droppedBytes == seenCut.noise.size());
    check(c.droppedBytes + seenCut.kept + cut.held() == stream.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t lengthCount = data[0] & 0x0F;
    if (size < 1 + lengthCount) return 0;
    const std::span<const std::uint8_t> stream(data + 1 + lengthCount, size - 1 - lengthCount);
    checkSplits(visca::Direction::ToCamera, data + 1, lengthCount, stream);
    checkSplits(visca::Direction::FromCamera, data + 1, lengthCount, stream);
    return 0;
}
