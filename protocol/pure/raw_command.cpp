#include "protocol/pure/raw_command.h"

#include <cstring>

#include "protocol/pure/hex_text.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The typed text without its blanks; `splitAt` is the 1-based position of the first
// blank that falls inside a pair (0 when every blank stands between whole pairs).
std::string withoutBlanks(std::string_view typed, size_t &splitAt) {
    std::string digits;
    splitAt = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (!isBlank(typed[i])) {
            digits += typed[i];
            continue;
        }
        if (digits.size() % 2 != 0 && splitAt == 0) splitAt = i + 1;
    }
    return digits;
}

bool endsInFF(std::string_view text) {
    std::string_view tail = text.substr(text.size() - 2);
    return tail == "FF" || tail == "ff";
}

// Why compact text (no blanks) is not a frame; empty when it is one.
std::string refusalOfDigits(const std::string &digits) {
    const size_t n = digits.size();
    if (n % 2 != 0)
        return "an odd number of characters (" + std::to_string(n) +
               ", blanks not counted); every byte takes two";
    if (n / 2 > kRawCommandMaxBytes)
        return std::to_string(n / 2) + " bytes; a frame holds at most " +
               std::to_string(kRawCommandMaxBytes);
    if (digits.front() != '8')
        return "it starts with \"" + digits.substr(0, 1) +
               "\"; a frame starts with 8 (8x, x = camera address)";
    if (!endsInFF(digits))
        return "it ends in \"" + digits.substr(n - 2) + "\"; a frame ends in FF or ff";
    return {};
}

// The typed text without its blanks in `digits`, and why it is not a frame (empty when
// it is one).
std::string examine(std::string_view typed, std::string &digits) {
    size_t splitAt = 0;
    digits = withoutBlanks(typed, splitAt);
    if (digits.empty()) return "no text; type a frame such as 81 01 04 07 02 FF";
    if (splitAt != 0)
        return "the blank at character " + std::to_string(splitAt) +
               " splits a byte; blanks go between pairs of digits";
    return refusalOfDigits(digits);
}

}  // namespace

bool acceptRawCommand(std::string_view text) {
    return !text.empty() && refusalOfDigits(std::string(text)).empty();
}

std::string rawCommandRefusal(std::string_view typed) {
    std::string digits;
    return examine(typed, digits);
}

int rawCommandFrame(std::string_view typed, uint8_t (&frame)[kRawCommandMaxBytes]) {
    std::memset(frame, 0xFF, sizeof frame);
    std::string text;
    if (!examine(typed, text).empty()) return 0;
    int count = static_cast<int>(text.size() / 2);
    for (int k = 0; k < count; ++k)
        frame[k] = combine(text[static_cast<size_t>(2 * k)], text[static_cast<size_t>(2 * k + 1)]);
    return count;
}
