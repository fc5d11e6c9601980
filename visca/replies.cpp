/*
 * Sorts a camera's reply into a kind and gives kinds and error codes their names. classifyReply()
 * works on the bytes alone: length and terminator first, then the header, then the high nibble of
 * byte 1. A Reply starts as Unknown, so an early return or an unmatched shape needs no further
 * step. Its data is a view into the message, which must outlive the Reply.
 */
#include "visca/replies.h"

#include "visca/header.h"

namespace visca {
namespace {

// High nibble 5 stands twice, because the body and not the nibble tells a completion from an
// answer; a lookup by nibble alone would be ambiguous.
constexpr ReplyKindRow kKinds[] = {
    {0x4, ReplyKind::Acknowledge, "Acknowledge"}, {0x5, ReplyKind::Completion, "Completion"},
    {0x5, ReplyKind::Answer, "Answer"},           {0x6, ReplyKind::Error, "Error"},
    {0x3, ReplyKind::AddressSet, "Address set"},
};

// clang-format off
constexpr ErrorRow kErrors[] = {
    {kMessageLength, "message length",         "message length"},
    {kSyntaxError,   "syntax",                 "syntax"},
    {kBufferFull,    "command buffer full",    "buffer full"},
    {kCancelled,     "command cancelled",      "cancelled"},
    {kNoSocket,      "no socket",              "no socket"},
    {kNotExecutable, "command not executable", "not executable"},
};
// clang-format on

const ErrorRow *findError(std::uint8_t code) {
    for (const ErrorRow &row : kErrors)
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace

std::span<const ReplyKindRow> replyKindRows() {
    return kKinds;
}

std::span<const ErrorRow> errorRows() {
    return kErrors;
}

const char *replyKindName(ReplyKind kind) {
    for (const ReplyKindRow &row : kKinds)
        if (row.kind == kind) return row.name;
    return "Unknown reply";
}

const char *errorName(std::uint8_t code) {
    const ErrorRow *row = findError(code);
    return row == nullptr ? nullptr : row->name;
}

const char *errorShortName(std::uint8_t code) {
    const ErrorRow *row = findError(code);
    return row == nullptr ? nullptr : row->shortName;
}

Reply classifyReply(std::span<const std::uint8_t> message) {
    Reply reply;
    // Three bytes make the shortest reply, as in 90 41 FF, and the bound also keeps size() - 3
    // from wrapping.
    if (message.size() < 3 || message.back() != kTerminator) return reply;
    const std::uint8_t header = message[0];
    const std::uint8_t type = message[1];
    const auto body = message.subspan(2, message.size() - 3);
    const int socket = type & 0x0F;
    if (header == kBroadcastHeader) {
        if (type == kAddressSetByte && body.size() == 1) {
            reply.kind = ReplyKind::AddressSet;
            reply.data = body;
        }
        return reply;
    }
    // Bit 7 must be set and the low nibble 0, so 90 passes this mask and 91 does not.
    if ((header & 0x8F) != 0x80 || replySender(header) == 0) return reply;
    reply.camera = replySender(header);
    switch (type >> 4) {
        case 0x4:
            if (body.empty()) reply.kind = ReplyKind::Acknowledge;
            break;
        case 0x5:
            reply.kind = body.empty() ? ReplyKind::Completion : ReplyKind::Answer;
            // Data goes with socket 0 only: 90 50 02 FF is an Answer, while 90 51 02 FF ends as
            // Unknown, though camera and data are filled.
            if (!body.empty() && socket != 0) reply.kind = ReplyKind::Unknown;
            reply.data = body;
            break;
        case 0x6:
            if (body.size() == 1) {
                reply.kind = ReplyKind::Error;
                reply.errorCode = body[0];
            }
            break;
        default:
            break;
    }
    if (reply.kind != ReplyKind::Unknown) reply.socket = socket;
    return reply;
}

}  // namespace visca
