// Arbitrary frames written and messages received through the reply matcher. Layout: a run of
// items, each a control byte then its message:
//   control bit 7  set: a frame written; clear: a message received
//   bits 0..3      the message's length (0..15), its bytes follow (cut at the input's end)
//   bits 4..6      the time step to the item, in 100 ms units
// Checks: a reply goes to no frame or to one written and not yet done; a frame is done at
// most once; at most kKept frames a camera stay outstanding.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>

#include "visca/reply_matcher.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    visca::ReplyMatcher matcher(1'000'000);
    std::set<std::uint64_t> written, done;
    std::uint64_t next = 0;
    std::int64_t nowUs = 0;
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t control = data[at++];
        const std::size_t length = std::min<std::size_t>(control & 0x0F, size - at);
        const std::span<const std::uint8_t> message(data + at, length);
        at += length;
        nowUs += ((control >> 4) & 0x07) * 100'000;
        if (control & 0x80) {
            matcher.sent(++next, message, nowUs);
            written.insert(next);
            continue;
        }
        const visca::ReplyMatch match = matcher.received(message, nowUs);
        if (match.id == 0) continue;
        check(written.count(match.id) == 1);
        check(done.count(match.id) == 0);
        if (match.ends) done.insert(match.id);
    }
    check(matcher.outstanding() <= visca::ReplyMatcher::kKept * 8);
    return 0;
}
