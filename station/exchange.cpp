/*
 * Matches replies to one sent frame and works out how its exchange ends. The constructor takes the
 * addressed camera from the frame's header byte, and take() checks each message against it. Once
 * outcome_ has left Waiting, take() turns down everything further, so a later message cannot
 * change the result.
 */
#include "station/exchange.h"

#include "visca/header.h"

namespace station {

const char *outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Waiting:
            return "waiting";
        case Outcome::Completed:
            return "completed";
        case Outcome::Answered:
            return "answered";
        case Outcome::Failed:
            return "error";
        case Outcome::NoReply:
            return "no answer";
        case Outcome::Stopped:
            return "stopped";
        case Outcome::LineError:
            return "line error";
    }
    return "waiting";
}

Exchange::Exchange(std::span<const std::uint8_t> frame) {
    if (!frame.empty()) camera_ = visca::commandReceiver(frame[0]);
}

bool Exchange::take(std::span<const std::uint8_t> message) {
    if (message.empty() || over()) return false;
    if (camera_ == visca::kBroadcastAddress) {
        if (message[0] != visca::kBroadcastHeader) return false;
        outcome_ = Outcome::Completed;
        return true;
    }
    // The low half of a reply's header must be 0: for camera 1, 90 passes and 91 is turned down.
    if (message[0] == visca::kBroadcastHeader || visca::replySender(message[0]) != camera_ ||
        (message[0] & 0x0F) != 0)
        return false;
    const visca::Reply reply = visca::classifyReply(message);
    switch (reply.kind) {
        case visca::ReplyKind::Completion:
            outcome_ = Outcome::Completed;
            break;
        case visca::ReplyKind::Answer:
            outcome_ = Outcome::Answered;
            answer_.assign(reply.data.begin(), reply.data.end());
            break;
        case visca::ReplyKind::Error:
            outcome_ = Outcome::Failed;
            errorCode_ = reply.errorCode;
            break;
        // An acknowledge belongs to the frame but ends nothing: take() returns true while over()
        // stays false.
        default:
            break;
    }
    return true;
}

}  // namespace station
