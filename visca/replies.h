// What a camera answers, y0 <body> FF (y0 = 80 + 16 x camera), as a value-to-text table:
//   y0 4z FF          acknowledge: the command was taken into socket z
//   y0 5z FF          completion: the command of socket z is done
//   y0 50 ... FF      completion with data: the answer to an inquiry
//   y0 6z ee FF       error ee (socket z, 0 when the error is not a socket's)
//   88 30 0w FF       address-set reply: w is the address the next device would take
// and the error codes ee with their names.
#pragma once

#include <cstdint>
#include <span>

namespace visca {

enum class ReplyKind : std::uint8_t {
    Acknowledge,
    Completion,
    Answer,  // completion carrying data
    Error,
    AddressSet,
    Unknown,
};

// Error codes ee of y0 6z ee FF.
inline constexpr std::uint8_t kMessageLength = 0x01;
inline constexpr std::uint8_t kSyntaxError = 0x02;
inline constexpr std::uint8_t kBufferFull = 0x03;
inline constexpr std::uint8_t kCancelled = 0x04;
inline constexpr std::uint8_t kNoSocket = 0x05;
inline constexpr std::uint8_t kNotExecutable = 0x41;

// Byte 1 of a reply: 4z acknowledge, 5z completion (50 with data: an answer), 6z error.
constexpr std::uint8_t acknowledgeByte(int socket) {
    return static_cast<std::uint8_t>(0x40 | socket);
}
constexpr std::uint8_t completionByte(int socket) {
    return static_cast<std::uint8_t>(0x50 | socket);
}
constexpr std::uint8_t errorByte(int socket) {
    return static_cast<std::uint8_t>(0x60 | socket);
}
inline constexpr std::uint8_t kAnswerByte = 0x50;
// Byte 1 of the address-set message 88 30 0w FF, both ways.
inline constexpr std::uint8_t kAddressSetByte = 0x30;

struct ReplyKindRow {
    std::uint8_t high;  // the high nibble of byte 1
    ReplyKind kind;
    const char *name;
};

struct ErrorRow {
    std::uint8_t code;
    const char *name;       // "command buffer full"
    const char *shortName;  // "buffer full"
};

std::span<const ReplyKindRow> replyKindRows();
std::span<const ErrorRow> errorRows();

const char *replyKindName(ReplyKind kind);
// The name of error code `code`, nullptr when the code is not one of the table.
const char *errorName(std::uint8_t code);
// The short name of error code `code`, nullptr when the code is not one of the table.
const char *errorShortName(std::uint8_t code);

struct Reply {
    ReplyKind kind = ReplyKind::Unknown;
    int camera = 0;                      // 1..7 from the header, 0 for 88
    int socket = 0;                      // z, 0 when none
    std::uint8_t errorCode = 0;          // ee of an error
    std::span<const std::uint8_t> data;  // the answer's bytes after y0 50, or 30's 0w
};

// Sorts a whole reply (header .. FF) into its kind; anything that fits no shape is Unknown.
Reply classifyReply(std::span<const std::uint8_t> message);

}  // namespace visca
