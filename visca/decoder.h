// Turns whole messages into readable text, both ways: what was sent to a camera
// ("Zoom Direct 0x2A5C (about ×4.3)", "Power inquiry") and what came back ("Acknowledge,
// socket 1", "Power: on", "Error: syntax"). An answer is read by the inquiry it belongs
// to, which the decoder remembers per link and camera from the inquiries it saw sent.
// Whatever does not fit a table decodes to a readable fallback ("unknown inquiry 0x5E",
// "answer to nothing asked: 02"), never to nothing.
//
//   visca::Decoder decoder;
//   visca::Decoded d;
//   decoder.decode(link, visca::Direction::ToCamera, message, d);    // 81 09 04 00 FF
//   decoder.decode(link, visca::Direction::FromCamera, answer, d);   // 90 50 02 FF
//   d.text == "Power: on"
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "visca/commands.h"
#include "visca/framer.h"
#include "visca/inquiries.h"
#include "visca/pending.h"
#include "visca/replies.h"

namespace visca {

struct Decoded {
    int camera = 0;                        // 1..7; 0 for the broadcasts and what names no camera
    bool known = false;                    // false when the text is a fallback
    ReplyKind reply = ReplyKind::Unknown;  // the kind of a reply
    int socket = 0;
    const CommandRow *command = nullptr;  // the command sent
    const InquiryRow *inquiry = nullptr;  // the inquiry sent, or the one an answer answers
    std::string text;  // reused between calls: decoding allocates only to grow it
};

class Decoder {
public:
    void decode(int link, Direction direction, const Message &message, Decoded &out);
    void decode(int link, Direction direction, std::span<const std::uint8_t> message, Decoded &out);

    PendingInquiries &pending() { return pending_; }
    const PendingInquiries &pending() const { return pending_; }

private:
    void toCamera(int link, std::span<const std::uint8_t> message, Decoded &out);
    void fromCamera(int link, std::span<const std::uint8_t> message, Decoded &out);
    void inquiry(int link, std::span<const std::uint8_t> payload, Decoded &out);
    void answer(int link, const Reply &reply, Decoded &out);
    void error(int link, const Reply &reply, Decoded &out);

    PendingInquiries pending_;
};

}  // namespace visca
