/*
 * Packs a VISCA message into a UDP datagram behind its header and takes a received datagram apart
 * again. encode() fills a Datagram the caller owns, with a payload type that typeForMessage() can
 * pick from the message bytes. decode() returns an Unpacked whose payload is a view into the
 * received bytes, so those must outlive it. Its problem field tells whether the payload may be
 * used, and problemText() puts it into words. The functions keep no state between calls.
 */
#include "visca/ip_codec.h"

#include <algorithm>

#include "visca/header.h"

namespace visca::ip {
namespace {

struct TypeRow {
    std::uint16_t type;
    const char *name;
};

// clang-format off
constexpr TypeRow kTypes[] = {
    {0x0100, "VISCA command"},
    {0x0110, "VISCA inquiry"},
    {0x0111, "VISCA reply"},
    {0x0120, "VISCA device setting command"},
    {0x0200, "control command"},
    {0x0201, "control reply"},
};
// clang-format on

std::uint16_t read16(const std::uint8_t *at) {
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

std::uint32_t read32(const std::uint8_t *at) {
    // Each byte is widened before its shift, because a plain at[0] << 24 would be done in int and
    // reach the sign bit for 0x80 and above.
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

std::string hex4(std::uint16_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0x0F];
    return text;
}

bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// kTypes is the one list of known types: isPayloadType(), and through it decode(), accepts just
// the values with a row there, so a new PayloadType needs a row too.
const char *payloadTypeName(std::uint16_t type) {
    for (const TypeRow &row : kTypes)
        if (row.type == type) return row.name;
    return nullptr;
}

bool isPayloadType(std::uint16_t type) {
    return payloadTypeName(type) != nullptr;
}

Unpacked decode(std::span<const std::uint8_t> datagram) {
    Unpacked u;
    u.size = datagram.size();
    // No header field may be read before this check, and the subtraction for carried relies on it
    // too, as size_t would wrap below 8.
    if (datagram.size() < kHeaderBytes) {
        u.problem = Problem::Short;
        return u;
    }
    u.type = read16(datagram.data());
    u.declared = read16(datagram.data() + 2);
    u.sequence = read32(datagram.data() + 4);
    const std::size_t carried = datagram.size() - kHeaderBytes;
    // The order picks the one problem reported: 11 bytes announcing 5 leave carried at 3 and give
    // LengthMismatch, whatever the type is. The header fields are already set, so problemText()
    // can quote them.
    if (u.declared == 0)
        u.problem = Problem::EmptyPayload;
    else if (u.declared > kMaxPayloadBytes)
        u.problem = Problem::PayloadTooLong;
    else if (carried != u.declared)
        u.problem = Problem::LengthMismatch;
    else if (!isPayloadType(u.type))
        u.problem = Problem::UnknownType;
    else
        u.payload = datagram.subspan(kHeaderBytes);
    return u;
}

std::string problemText(const Unpacked &u) {
    const std::string size = std::to_string(u.size);
    const std::string declared = std::to_string(u.declared);
    switch (u.problem) {
        case Problem::None:
            return "";
        case Problem::Short:
            return "short datagram: " + size + " bytes, the header alone takes 8";
        case Problem::EmptyPayload:
            return "datagram announces an empty payload";
        case Problem::PayloadTooLong:
            return "datagram announces a payload of " + declared + " bytes, more than 16";
        case Problem::LengthMismatch:
            return "length mismatch: the header announces " + declared + " bytes, " +
                   std::to_string(u.size - kHeaderBytes) + " follow";
        case Problem::UnknownType:
            return "unknown payload type " + hex4(u.type);
    }
    return "";
}

bool encode(PayloadType type, std::uint32_t sequence, std::span<const std::uint8_t> payload,
            Datagram &out) {
    // Cleared first, so that a refused payload leaves view() empty even when out held an earlier
    // datagram.
    out.size = 0;
    if (payload.empty() || payload.size() > kMaxPayloadBytes) return false;
    const auto t = static_cast<std::uint16_t>(type);
    const auto n = static_cast<std::uint16_t>(payload.size());
    // An inquiry of 5 bytes with sequence 7 gives 01 10 00 05 00 00 00 07, and size becomes 13.
    const std::uint8_t header[kHeaderBytes] = {
        static_cast<std::uint8_t>(t >> 8),         static_cast<std::uint8_t>(t),
        static_cast<std::uint8_t>(n >> 8),         static_cast<std::uint8_t>(n),
        static_cast<std::uint8_t>(sequence >> 24), static_cast<std::uint8_t>(sequence >> 16),
        static_cast<std::uint8_t>(sequence >> 8),  static_cast<std::uint8_t>(sequence)};
    std::copy(std::begin(header), std::end(header), out.bytes.begin());
    std::copy(payload.begin(), payload.end(), out.bytes.begin() + kHeaderBytes);
    out.size = kHeaderBytes + payload.size();
    return true;
}

PayloadType typeForMessage(std::span<const std::uint8_t> message) {
    // Tested before the inquiry byte, so a broadcast stays a device setting even when its second
    // byte is 09.
    if (!message.empty() && message[0] == kBroadcastHeader) return PayloadType::DeviceSetting;
    if (message.size() >= 2 && message[1] == 0x09) return PayloadType::Inquiry;
    return PayloadType::Command;
}

Control controlOf(std::span<const std::uint8_t> payload) {
    // Payload 01 has two meanings, so the result leaves them open and controlName() settles it
    // from the payload type.
    if (same(payload, kResetSequence)) return Control::ResetOrAcknowledge;
    if (same(payload, kSequenceError)) return Control::SequenceError;
    if (same(payload, kMessageError)) return Control::MessageError;
    return Control::Unknown;
}

const char *controlName(Control control, PayloadType type) {
    switch (control) {
        case Control::ResetOrAcknowledge:
            return type == PayloadType::ControlReply ? "acknowledge"
                                                     : "reset of the sequence number";
        case Control::SequenceError:
            return "sequence number error";
        case Control::MessageError:
            return "message error";
        case Control::Unknown:
            break;
    }
    return "unknown control payload";
}

}  // namespace visca::ip
