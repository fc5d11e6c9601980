/*
 * Turns two hexadecimal characters into one byte; a non-digit counts as 0, so "G1" gives 0x01.
 */
#include "protocol/pure/hex_text.h"

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

uint8_t combine(char high, char low) {
    return static_cast<uint8_t>(hexDigitValue(high) * 16 + hexDigitValue(low));
}
