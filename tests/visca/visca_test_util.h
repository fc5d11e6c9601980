// Hex text in and out, and decoding one message from text, for the VISCA tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "visca/commands.h"
#include "visca/decoder.h"

namespace visca::test {

// "81 09 04 00 FF" -> bytes.
std::vector<std::uint8_t> bytesOf(const std::string &text);

// Decodes one message given as hex text.
Decoded decodeText(Decoder &decoder, Direction direction, const std::string &text, int link = 0);

// A payload that fits the row: its pattern, then a value each field can hold.
std::vector<std::uint8_t> samplePayload(const CommandRow &row);

// The whole message to camera `camera` around a payload.
std::vector<std::uint8_t> messageOf(int camera, const std::vector<std::uint8_t> &payload);

}  // namespace visca::test
