// A frame typed as hexadecimal text: "8x ... FF", two characters per byte, at most 16
// bytes. Blanks (spaces, tabs) may stand between whole pairs, as frames are usually
// written ("81 01 04 07 02 FF"); they are dropped before the pairs are read. Text that
// does not look like a frame is not sent, and the reason says what is wrong with it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kRawCommandMaxBytes = 16;
constexpr int kRawCommandMaxChars = 2 * kRawCommandMaxBytes;

// True when the text (without blanks) has an even length of at most 32 characters,
// starts with "8" and ends with "FF" or "ff" (both letters in the same case).
bool acceptRawCommand(std::string_view text);

// Why the typed text is not sent, or an empty string when it is a frame.
std::string rawCommandRefusal(std::string_view typed);

// Converts an accepted text pair by pair with combine into `frame`, blanks between the
// pairs left out; returns the number of bytes, or 0 when the text is refused. Bytes of
// `frame` past the returned count are 0xFF.
int rawCommandFrame(std::string_view typed, uint8_t (&frame)[kRawCommandMaxBytes]);
