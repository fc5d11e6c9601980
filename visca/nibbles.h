// VISCA carries numbers one nibble per byte (0p 0q 0r 0s), most significant first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace visca {

// Writes the low `count` nibbles of `value` to out[0..count-1].
constexpr void putNibbles(unsigned value, int count, std::uint8_t *out) {
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((value >> (4 * (count - 1 - i))) & 0x0F);
}

// Appends the low `count` nibbles of `value` to `out`.
void appendNibbles(std::vector<std::uint8_t> &out, unsigned value, int count);

// The number these nibble bytes carry, or nothing when a byte is above 0F.
std::optional<unsigned> readNibbles(std::span<const std::uint8_t> bytes);

}  // namespace visca
