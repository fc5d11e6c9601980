// Arbitrary text typed into the raw command box. The input is the text itself.
// Checks: a text is either sent or refused with a reason, never both; a frame holds 1 to
// 16 bytes, starts with 8x and ends in FF, and the bytes past it stay FF; dropping the
// blanks of a sent text sends the same frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "protocol/pure/raw_command.h"

namespace {

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    uint8_t frame[kRawCommandMaxBytes];
    int length = rawCommandFrame(text, frame);
    check(rawCommandRefusal(text).empty() == (length > 0));
    check(length >= 0 && length <= kRawCommandMaxBytes);
    for (int k = length; k < kRawCommandMaxBytes; ++k)
        check(frame[k] == 0xFF);
    if (length == 0) return 0;
    check((frame[0] >> 4) == 0x8 && frame[length - 1] == 0xFF);
    uint8_t compact[kRawCommandMaxBytes];
    check(rawCommandFrame(withoutBlanks(text), compact) == length);
    check(std::memcmp(frame, compact, sizeof frame) == 0);
    return 0;
}
