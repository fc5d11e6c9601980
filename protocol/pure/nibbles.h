// VISCA carries numbers one nibble per byte (0p 0q 0r 0s), most significant first.
#pragma once
#include <cstdint>

// Writes the low `count` nibbles of `value` into out[0..count-1], most significant first.
inline void putNibbles(uint32_t value, int count, uint8_t *out) {
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>((value >> (4 * (count - 1 - i))) & 0xF);
}
