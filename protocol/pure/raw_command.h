// A frame typed as hexadecimal text: "8x ... FF" without blanks, two characters per byte,
// at most 16 bytes. Text that does not look like a frame is not sent at all.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int kRawCommandMaxBytes = 16;
constexpr int kRawCommandMaxChars = 2 * kRawCommandMaxBytes;

// True when the text has an even length of at most 32 characters, starts with "8" and
// ends with "FF" or "ff" (both letters in the same case).
bool acceptRawCommand(std::string_view text);

// Converts an accepted text pair by pair with combine into `frame`; returns the number
// of bytes (text length / 2), or 0 when the text is not accepted. Bytes of `frame`
// past the returned count are 0xFF.
int rawCommandFrame(std::string_view text, uint8_t (&frame)[kRawCommandMaxBytes]);
