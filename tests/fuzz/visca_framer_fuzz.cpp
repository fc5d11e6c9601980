// Arbitrary bytes through the VISCA framer, cut into reads at arbitrary places. Layout:
//   byte 0        number m of read lengths that follow (low 4 bits)
//   bytes 1..m    read lengths (1..256, used in turn; none: one read of everything)
//   the rest      the bytes that arrive
// Checks: every message is 2..16 bytes, opens with a header byte and ends with FF; every
// byte is in a message, dropped or held; the held part never passes 16 bytes; the same
// messages come out whatever the cuts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "visca/framer.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Seen {
    std::vector<std::uint8_t> bytes;  // all messages joined
    std::uint64_t overlong = 0;
    std::uint64_t kept = 0;
};

void onMessage(Seen &seen, const visca::Message &m) {
    check(m.bytes.size() >= 2 && m.bytes.size() <= visca::kMaxMessageBytes);
    check(visca::isHeader(m.bytes.front()) && m.bytes.back() == visca::kTerminator);
    for (std::size_t i = 1; i + 1 < m.bytes.size(); ++i)
        check(m.bytes[i] != visca::kTerminator);
    check(m.overlong == (m.length > visca::kMaxMessageBytes));
    check(m.length >= m.bytes.size());
    seen.bytes.insert(seen.bytes.end(), m.bytes.begin(), m.bytes.end());
    seen.overlong += m.overlong;
    seen.kept += m.bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t lengthCount = data[0] & 0x0F;
    if (size < 1 + lengthCount) return 0;
    const std::uint8_t *lengths = data + 1;
    const std::uint8_t *stream = data + 1 + lengthCount;
    const std::size_t total = size - 1 - lengthCount;

    visca::Framer cut, whole;
    Seen seenCut, seenWhole;
    std::size_t left = total;
    const std::uint8_t *at = stream;
    for (std::size_t read = 0; left > 0; ++read) {
        std::size_t n =
            lengthCount ? static_cast<std::size_t>(lengths[read % lengthCount]) + 1 : left;
        if (n > left) n = left;
        cut.feed(std::span(at, n), [&](const visca::Message &m) { onMessage(seenCut, m); });
        check(cut.held() <= visca::kMaxMessageBytes);
        at += n;
        left -= n;
    }
    whole.feed(std::span(stream, total), [&](const visca::Message &m) { onMessage(seenWhole, m); });
    check(seenCut.bytes == seenWhole.bytes);
    const visca::FramerCounts &c = cut.counts();
    check(c.overlong == seenCut.overlong);
    check(c.droppedBytes + seenCut.kept + cut.held() == total);
    return 0;
}
