#include "protocol/pure/raw_command.h"

#include <cstring>

#include "protocol/pure/hex_text.h"

bool acceptRawCommand(std::string_view text) {
    size_t n = text.size();
    if (n % 2 != 0 || n / 2 > kRawCommandMaxBytes || n < 2) return false;
    if (text.front() != '8') return false;
    std::string_view tail = text.substr(n - 2);
    return tail == "FF" || tail == "ff";
}

int rawCommandFrame(std::string_view text, uint8_t (&frame)[kRawCommandMaxBytes]) {
    std::memset(frame, 0xFF, sizeof frame);
    if (!acceptRawCommand(text)) return 0;
    int count = static_cast<int>(text.size() / 2);
    for (int k = 0; k < count; ++k)
        frame[k] = combine(text[static_cast<size_t>(2 * k)], text[static_cast<size_t>(2 * k + 1)]);
    return count;
}
