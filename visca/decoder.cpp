/*
 * Turns one message into text and the facts behind it, and remembers which inquiries are open. The
 * direction picks the path: toCamera reads inquiries, cancels and commands, fromCamera reads the
 * replies. An answer is read by the inquiry it belongs to, which pending_ gives back by link and
 * camera, so messages must be decoded in the order they passed on the line. An Interface Clear
 * sent to a camera drops what was pending for it.
 */
#include "visca/decoder.h"

#include <algorithm>

#include "visca/header.h"
#include "visca/text.h"

namespace visca {
namespace {

constexpr std::uint8_t kInquiryCategory = 0x09;
constexpr std::uint8_t kCancel = cancelByte(0);

// Shows bytes that could not be read and marks the result as not known. At most kMaxMessageBytes
// of them are written, with " ..." for the rest.
void fallback(Decoded &out, const char *what, std::span<const std::uint8_t> bytes) {
    out.known = false;
    out.text += what;
    if (bytes.empty()) out.text += "(empty)";
    appendBytes(out.text, bytes.first(std::min(bytes.size(), kMaxMessageBytes)));
    if (bytes.size() > kMaxMessageBytes) out.text += " ...";
}

bool wellFormed(std::span<const std::uint8_t> message) {
    // At least two bytes are needed, or size() - 2 would wrap round where the payload is cut out.
    // A header with the terminator right behind it passes and has an empty payload.
    return message.size() >= 2 && isHeader(message.front()) && message.back() == kTerminator;
}

bool isInterfaceClear(std::span<const std::uint8_t> payload) {
    return payload.size() == 3 && payload[0] == 0x01 && payload[1] == 0x00 && payload[2] == 0x01;
}

// Inquiries a camera answers with a socket-0 error instead of data.
bool answersInquiry(std::uint8_t errorCode) {
    return errorCode == 0x01 || errorCode == 0x02 || errorCode == 0x41;
}

}  // namespace

void Decoder::decode(int link, Direction direction, const Message &message, Decoded &out) {
    if (!message.overlong) {
        decode(link, direction, message.bytes, out);
        return;
    }
    // The old text is moved into the new value and then emptied, so its storage can serve again
    // from message to message. This path never touches pending_.
    out = Decoded{0, false, ReplyKind::Unknown, 0, nullptr, nullptr, std::move(out.text)};
    out.text.clear();
    out.text += direction == Direction::ToCamera ? "message too long (" : "reply too long (";
    appendDecimal(out.text, static_cast<unsigned>(message.length));
    out.text += " bytes): ";
    // Leaves out the last byte kept, so bytes must hold at least one.
    appendBytes(out.text, message.bytes.first(message.bytes.size() - 1));
    out.text += " ...";
}

void Decoder::decode(int link, Direction direction, std::span<const std::uint8_t> message,
                     Decoded &out) {
    // known starts as true, and the branches that cannot read the message take it back.
    out = Decoded{0, true, ReplyKind::Unknown, 0, nullptr, nullptr, std::move(out.text)};
    out.text.clear();
    if (!wellFormed(message) || message.size() > kMaxMessageBytes) {
        fallback(out, "not a message: ", message);
        return;
    }
    if (direction == Direction::ToCamera) {
        toCamera(link, message, out);
    } else {
        fromCamera(link, message, out);
    }
}

void Decoder::toCamera(int link, std::span<const std::uint8_t> message, Decoded &out) {
    const auto payload = message.subspan(1, message.size() - 2);
    const int address = commandReceiver(message[0]);
    const bool broadcast = message[0] == kBroadcastHeader;
    // Camera 0 stands for a broadcast or an address beyond the chain.
    out.camera = broadcast || address > kMaxCameraAddress ? 0 : address;
    // A broadcast passes by this test and the next and is looked up as a command.
    if (!broadcast && !payload.empty() && payload[0] == kInquiryCategory) {
        inquiry(link, payload, out);
        return;
    }
    // The high half of the single byte marks the cancel, the low half is the socket: 21 cancels
    // socket 1.
    if (!broadcast && payload.size() == 1 && (payload[0] & 0xF0) == kCancel) {
        out.socket = payload[0] & 0x0F;
        out.text += "Cancel, socket ";
        appendDecimal(out.text, static_cast<unsigned>(out.socket));
        return;
    }
    out.command = findCommand(payload);
    if (out.command == nullptr) {
        fallback(out, "unknown command ", payload);
        return;
    }
    appendCommand(out.text, *out.command, payload);
    // Inquiries from before the clear must not be matched with later answers. A broadcast clears
    // camera 1 up to kMaxCameraAddress, any other header just its own address.
    if (!isInterfaceClear(payload)) return;
    const int first = broadcast ? 1 : address;
    const int last = broadcast ? kMaxCameraAddress : address;
    for (int camera = first; camera <= last; ++camera)
        pending_.clearCamera(link, camera);
}

void Decoder::inquiry(int link, std::span<const std::uint8_t> payload, Decoded &out) {
    out.inquiry = findInquiry(payload);
    if (out.inquiry == nullptr) {
        out.known = false;
        out.text += "unknown inquiry ";
        // For the payload 09 04 47 the last byte alone tells the inquiries apart, so just 47 is
        // shown.
        if (payload.size() == 3 && payload[1] == 0x04) {
            appendHexValue(out.text, payload[2], 2);
        } else {
            appendBytes(out.text, payload);
        }
        return;
    }
    out.text += out.inquiry->displayName;
    out.text += " inquiry";
    // Payload bytes beyond the inquiry's code are shown behind its name.
    for (std::size_t i = out.inquiry->code.size(); i < payload.size(); ++i) {
        out.text.push_back(' ');
        appendHexValue(out.text, payload[i], 2);
    }
    // Noted under the same link and camera that answer() and error() ask with; an unknown inquiry
    // has returned above and leaves no entry.
    pending_.asked(link, out.camera, out.inquiry);
}

void Decoder::fromCamera(int link, std::span<const std::uint8_t> message, Decoded &out) {
    const Reply reply = classifyReply(message);
    out.camera = reply.camera;
    out.reply = reply.kind;
    out.socket = reply.socket;
    switch (reply.kind) {
        case ReplyKind::Acknowledge:
        case ReplyKind::Completion:
            out.text += replyKindName(reply.kind);
            if (reply.socket != 0) {
                out.text += ", socket ";
                appendDecimal(out.text, static_cast<unsigned>(reply.socket));
            }
            return;
        case ReplyKind::Answer:
            answer(link, reply, out);
            return;
        case ReplyKind::Error:
            error(link, reply, out);
            return;
        case ReplyKind::AddressSet:
            out.text += "Address Set reply, next address ";
            // Relies on classifyReply giving this kind only to a reply with at least one data
            // byte.
            appendDecimal(out.text, reply.data[0]);
            return;
        case ReplyKind::Unknown:
            break;
    }
    const auto payload = message.subspan(1, message.size() - 2);
    // The broadcast has come back round the chain. pending_ needs no clearing here, as toCamera
    // did it when the message went out.
    if (message[0] == kBroadcastHeader && isInterfaceClear(payload)) {
        out.command = findCommand(payload);
        out.text += "Interface Clear, passed back";
        return;
    }
    fallback(out, "unknown reply ", message);
}

void Decoder::answer(int link, const Reply &reply, Decoded &out) {
    // The data alone does not say what was asked; without an open inquiry only its bytes can be
    // shown.
    out.inquiry = pending_.answered(link, reply.camera);
    if (out.inquiry == nullptr) {
        fallback(out, "answer to nothing asked: ", reply.data);
        return;
    }
    out.text += out.inquiry->displayName;
    out.text += ": ";
    appendAnswer(out.text, *out.inquiry, reply.data);
    // The text is written either way, but known asks for a value that could be read or, for the
    // Bytes shape, exactly the length the inquiry expects.
    out.known = readAnswerValue(*out.inquiry, reply.data).has_value() ||
                (out.inquiry->shape == Shape::Bytes && reply.data.size() == out.inquiry->length);
}

void Decoder::error(int link, const Reply &reply, Decoded &out) {
    out.text += "Error: ";
    if (const char *name = errorName(reply.errorCode)) {
        out.text += name;
    } else {
        out.known = false;
        out.text += "unknown error ";
        appendHexValue(out.text, reply.errorCode, 2);
    }
    // An error with a socket belongs to a command, so it returns before pending_ is asked and an
    // open inquiry keeps its place.
    if (reply.socket != 0) {
        out.text += ", socket ";
        appendDecimal(out.text, static_cast<unsigned>(reply.socket));
        return;
    }
    // With socket 0, only these codes can be the reply to an inquiry; after any other, the open
    // inquiry still waits for its answer.
    if (!answersInquiry(reply.errorCode)) return;
    out.inquiry = pending_.answered(link, reply.camera);
    if (out.inquiry != nullptr) {
        out.text += ", to ";
        out.text += out.inquiry->displayName;
        out.text += " inquiry";
    }
}

}  // namespace visca
