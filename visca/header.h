// The bytes every VISCA message shares. A message is a header byte, up to 14 payload bytes
// and the terminator FF: 16 bytes at the most.
//   8x ... FF   command or inquiry to camera x (1..7)
//   88 ... FF   broadcast to every camera of the chain
//   y0 ... FF   reply of camera x, y = 8 + x (90 from camera 1, A0 from camera 2, ...)
#pragma once

#include <cstddef>
#include <cstdint>

namespace visca {

inline constexpr std::uint8_t kTerminator = 0xFF;
inline constexpr std::size_t kMaxMessageBytes = 16;
inline constexpr std::uint8_t kBroadcastHeader = 0x88;
inline constexpr int kBroadcastAddress = 8;
inline constexpr int kMaxCameraAddress = 7;

// 8x: the header of a command or inquiry to camera `camera`.
constexpr std::uint8_t commandHeader(int camera) {
    return static_cast<std::uint8_t>(0x80 + camera);
}

// y0: the header of a reply from camera `camera`.
constexpr std::uint8_t replyHeader(int camera) {
    return static_cast<std::uint8_t>(0x80 + 16 * camera);
}

// Which way a message goes: to a camera (commands, inquiries) or from one (replies).
enum class Direction : std::uint8_t { ToCamera, FromCamera };

// A byte that may open a message: the top bit set, and not the terminator.
constexpr bool isHeader(std::uint8_t byte) {
    return (byte & 0x80) != 0 && byte != kTerminator;
}

// A header a camera's reply opens with: y0 (y = 9..F) or the broadcast 88.
constexpr bool isReplyHeader(std::uint8_t byte) {
    return byte == kBroadcastHeader || (byte >= 0x90 && (byte & 0x0F) == 0);
}

// The camera a reply header names (y0 -> x), 0 for the broadcast replies (88).
constexpr int replySender(std::uint8_t header) {
    return (header >> 4) & 0x07;
}

// The address a command header names (8x -> x; 8 for the broadcast).
constexpr int commandReceiver(std::uint8_t header) {
    return header & 0x0F;
}

}  // namespace visca
