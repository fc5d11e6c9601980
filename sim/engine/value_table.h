// The camera settings an inquiry can read back, one row per inquiry code.
// Inquiry:  8x 09 04 cc [pp] FF     answer: y0 50 <value bytes> FF
// Setting:  8x 01 04 cc [pp] [lead] <value bytes> FF
// A one-byte value goes out as it is (on/off 02/03, mode 0p); a longer one as nibbles:
// gains 00 00 0p 0q, positions and IDs 0p 0q 0r 0s, register values 0p 0q.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

struct ValueRow {
    std::uint8_t code;      // inquiry code after 09 04, also the setting command's code
    std::uint8_t params;    // 0, or 1 when the inquiry names an index (register, slot)
    std::uint8_t length;    // value bytes in the answer
    int defaultValue;       // value at power-up
    std::uint8_t lead = 0;  // setting-command bytes between index and value (memory 3F)
};

// The row for this code, or nothing for an unknown code.
const ValueRow *findValueRow(std::uint8_t code);

// Every row, for walking the whole table (tests, tools).
std::span<const ValueRow> valueRows();

// The answer bytes of a value in the row's shape.
std::vector<std::uint8_t> encodeValue(const ValueRow &row, int value);

// The value carried by these answer-shaped bytes, or nothing if they do not fit the shape.
std::optional<int> decodeValue(const ValueRow &row, std::span<const std::uint8_t> bytes);

// 16-bit value as four nibbles 0p 0q 0r 0s, and back.
void appendNibbles(std::vector<std::uint8_t> &out, unsigned value, int count);
std::optional<unsigned> readNibbles(std::span<const std::uint8_t> bytes);

}  // namespace sim
