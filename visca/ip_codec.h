// VISCA over IP: each VISCA message travels in one UDP datagram behind an 8-byte header,
// all fields big-endian:
//   bytes 0-1  payload type     01 00 command, 01 10 inquiry, 01 11 reply,
//                               01 20 device setting command, 02 00 control command,
//                               02 01 control reply
//   bytes 2-3  payload length   1..16
//   bytes 4-7  sequence number  counted by the controller per link; a reply carries the
//                               number of the message it answers
//   bytes 8-   payload          the VISCA message (header .. FF), or a control payload:
//                               01 reset the sequence number (command) / acknowledge (reply),
//                               0F 01 sequence number error, 0F 02 message error
//
//   visca::ip::Datagram d;
//   visca::ip::encode(visca::ip::PayloadType::Inquiry, 7, message, d);   // d.view() to send
//   visca::ip::Unpacked u = visca::ip::decode(received);
//   if (u.problem != visca::ip::Problem::None) log(visca::ip::problemText(u));
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace visca::ip {

inline constexpr std::size_t kHeaderBytes = 8;
inline constexpr std::size_t kMaxPayloadBytes = 16;
inline constexpr std::uint16_t kDefaultPort = 52381;

enum class PayloadType : std::uint16_t {
    Command = 0x0100,
    Inquiry = 0x0110,
    Reply = 0x0111,
    DeviceSetting = 0x0120,
    ControlCommand = 0x0200,
    ControlReply = 0x0201,
};

// "VISCA command", ...; nullptr for a value that is no payload type.
const char *payloadTypeName(std::uint16_t type);
bool isPayloadType(std::uint16_t type);

// What is wrong with a datagram; None for a good one.
enum class Problem : std::uint8_t {
    None,
    Short,           // fewer bytes than the header
    EmptyPayload,    // the header announces no payload
    PayloadTooLong,  // the header announces more than 16 bytes
    LengthMismatch,  // the bytes after the header are not as many as announced
    UnknownType,     // the payload type is none of the six
};

struct Unpacked {
    Problem problem = Problem::None;
    std::uint16_t type = 0;      // as received (valid only when the header was complete)
    std::uint16_t declared = 0;  // payload length the header announces
    std::uint32_t sequence = 0;
    std::size_t size = 0;                   // bytes of the whole datagram
    std::span<const std::uint8_t> payload;  // points into the datagram; empty on a problem
    PayloadType payloadType() const { return static_cast<PayloadType>(type); }
};

Unpacked decode(std::span<const std::uint8_t> datagram);

// "short datagram: 5 bytes, the header alone takes 8", ...; "" for a good datagram.
std::string problemText(const Unpacked &unpacked);

// One encoded datagram, header and payload, in fixed memory.
struct Datagram {
    std::array<std::uint8_t, kHeaderBytes + kMaxPayloadBytes> bytes{};
    std::size_t size = 0;
    std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

// False (and `out` empty) for an empty payload or one past 16 bytes.
bool encode(PayloadType type, std::uint32_t sequence, std::span<const std::uint8_t> payload,
            Datagram &out);

// The payload type a VISCA message to a camera travels as: 8x 09 .. an inquiry, a broadcast
// (88 ..: address set, interface clear) a device setting command, everything else a command.
PayloadType typeForMessage(std::span<const std::uint8_t> message);

// Control payloads.
inline constexpr std::array<std::uint8_t, 1> kResetSequence = {0x01};
inline constexpr std::array<std::uint8_t, 1> kAcknowledge = {0x01};
inline constexpr std::array<std::uint8_t, 2> kSequenceError = {0x0F, 0x01};
inline constexpr std::array<std::uint8_t, 2> kMessageError = {0x0F, 0x02};

enum class Control : std::uint8_t { ResetOrAcknowledge, SequenceError, MessageError, Unknown };
Control controlOf(std::span<const std::uint8_t> payload);
// "reset of the sequence number" / "acknowledge", "sequence number error", ...
const char *controlName(Control control, PayloadType type);

}  // namespace visca::ip
