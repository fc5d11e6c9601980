// Arbitrary byte streams through the reply recognition and the raw reply collector, cut
// into reads at arbitrary places. Layout of the input:
//   byte 0        device address (0..15)
//   byte 1        bit 0: collector armed at start; bit 1: re-armed after each read;
//                 bits 4..7: number m of read lengths that follow
//   bytes 2..m+1  read lengths (1..256, used in turn; none: reads of 512 bytes)
//   the rest      the bytes that arrive
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/pure/reply_scan.h"

namespace {

constexpr int kMaxRead = 512;
constexpr uint8_t kGuard = 0xA5;
constexpr int kGuardSize = 16;

// The receiver's globals with guard bytes around each array, so a write past an array
// lands in a guard instead of a neighbour the sanitizer cannot tell apart.
struct State {
    uint8_t guard0[kGuardSize];
    char readBuf[kReplyTextSize];
    uint8_t guard1[kGuardSize];
    char returnStr[kReplyTextSize];
    uint8_t guard2[kGuardSize];
    uint8_t replyBuf[kReplyBufSize];
    uint8_t guard3[kGuardSize];
    int endPoint = 0;
    int counter = 0;
    uint8_t flag = 0;
    uint8_t index = 0;
};

void check(bool condition) {
    if (!condition) std::abort();
}

bool guardIntact(const uint8_t *guard) {
    for (int i = 0; i < kGuardSize; ++i)
        if (guard[i] != kGuard) return false;
    return true;
}

bool isCopyLength(int n) {
    static constexpr int kLengths[] = {-1, 0, 8, 11, 14, 18, 20, 23, 26, 29, 32, 35, 38, 47};
    for (int k : kLengths)
        if (k == n) return true;
    return false;
}

void checkState(const State &s) {
    check(guardIntact(s.guard0) && guardIntact(s.guard1) && guardIntact(s.guard2) &&
          guardIntact(s.guard3));
    check(s.endPoint >= 0 && s.endPoint < kReplyTextSize);
    check(s.readBuf[s.endPoint] == '\0');
    check(s.index <= kReplyBufSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    int address = data[0] & 0x0F;
    bool rearm = data[1] & 2;
    size_t lengthCount = data[1] >> 4;
    if (size < 2 + lengthCount) return 0;
    const uint8_t *lengths = data + 2;
    const uint8_t *stream = data + 2 + lengthCount;
    size_t left = size - 2 - lengthCount;

    State s;
    std::memset(&s, kGuard, sizeof s);
    std::memset(s.readBuf, 0, sizeof s.readBuf);
    std::memset(s.returnStr, 0, sizeof s.returnStr);
    std::memset(s.replyBuf, 0, sizeof s.replyBuf);
    s.endPoint = s.counter = 0;
    s.flag = data[1] & 1;
    s.index = 0;

    static char text[6 * kMaxRead];
    for (size_t read = 0; left > 0; ++read) {
        size_t n = lengthCount ? static_cast<size_t>(lengths[read % lengthCount]) + 1 : kMaxRead;
        if (n > left) n = left;
        size_t textLength = hexText(stream, n, text);
        check(textLength == 3 * n);
        for (size_t k = 0; k < n; ++k)
            collectReplyByte({s.flag, s.index, s.replyBuf}, stream[k]);
        int before = s.counter;
        int got = acceptReplyText({s.readBuf, s.endPoint, s.returnStr, s.counter}, text, textLength,
                                  address);
        check(isCopyLength(got));
        check(s.counter == before + (got > 0 ? 1 : 0));
        if (got != 0) check(s.endPoint == 0);
        checkState(s);
        if (rearm && s.flag == 0) s.index = 0, s.flag = 1;
        stream += n;
        left -= n;
    }
    return 0;
}
