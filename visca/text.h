// Appending numbers to decoded text without allocating beyond the text's own growth.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace visca {

void appendHex2(std::string &out, unsigned value);                        // "2A"
void appendHexValue(std::string &out, unsigned value, int digits);        // "0x2A5C"
void appendDecimal(std::string &out, unsigned value);                     // "42"
void appendBytes(std::string &out, std::span<const std::uint8_t> bytes);  // "90 50 02 FF"

}  // namespace visca
