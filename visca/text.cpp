/*
 * Formats numbers as hex or decimal straight onto the end of the caller's string, which keeps what
 * it already holds.
 */
#include "visca/text.h"

namespace visca {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

void appendHex2(std::string &out, unsigned value) {
    // Only the low eight bits are written: 0x12A gives "2A".
    out.push_back(kDigits[(value >> 4) & 0x0F]);
    out.push_back(kDigits[value & 0x0F]);
}

void appendHexValue(std::string &out, unsigned value, int digits) {
    out += "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0x0F]);
}

void appendDecimal(std::string &out, unsigned value) {
    // Ten characters hold the largest 32-bit value, 4294967295. Digits are produced lowest first,
    // then read back in reverse; the do loop makes zero "0".
    char buffer[10];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.push_back(buffer[--n]);
}

void appendBytes(std::string &out, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) out.push_back(' ');
        appendHex2(out, bytes[i]);
    }
}

}  // namespace visca
