/*
 * Splits a number into one-nibble bytes and joins such bytes into a number again.
 */
#include "visca/nibbles.h"

namespace visca {

void appendNibbles(std::vector<std::uint8_t> &out, unsigned value, int count) {
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0x0F));
}

// Empty input gives 0, not nothing; 01 02 0A gives 0x12A.
std::optional<unsigned> readNibbles(std::span<const std::uint8_t> bytes) {
    unsigned value = 0;
    for (std::uint8_t byte : bytes) {
        if (byte > 0x0F) return std::nullopt;
        value = (value << 4) | byte;
    }
    return value;
}

}  // namespace visca
