/*
 * Gives each written frame a number, lets the matcher pair a reply with one, and judges a reply
 * without a number by its kind, socket and camera. heard() relies on what the last sent() stored.
 */
#include "station/reply_owner.h"

#include "visca/header.h"

namespace station {

void ReplyOwner::sent(std::span<const std::uint8_t> frame, std::int64_t nowUs) {
    current_ = ++next_;
    camera_ = frame.empty() ? 0 : visca::commandReceiver(frame[0]);
    // The size test guards frame[1]: 81 09 04 00 FF gives false, 81 01 04 07 02 FF true.
    command_ = frame.size() >= 3 && camera_ != visca::kBroadcastAddress && frame[1] != 0x09;
    acknowledged_ = false;
    matcher_.sent(current_, frame, nowUs);
}

ReplyOwner::Whose ReplyOwner::heard(std::span<const std::uint8_t> message, std::int64_t nowUs) {
    const visca::ReplyMatch match = matcher_.received(message, nowUs);
    if (match.id == current_ && current_ != 0) {
        if (match.kind == visca::ReplyKind::Acknowledge) acknowledged_ = true;
        return Whose::Current;
    }
    if (match.id != 0) {
        ++late_;
        return Whose::Earlier;
    }
    const visca::Reply reply = visca::classifyReply(message);
    const bool mayBeOwn = (reply.kind == visca::ReplyKind::Completion && reply.socket != 0) ||
                          reply.kind == visca::ReplyKind::Error;
    if (current_ != 0 && command_ && !acknowledged_ && mayBeOwn && reply.camera == camera_)
        return Whose::Current;
    return Whose::None;
}

void ReplyOwner::clear() {
    matcher_.clear();
    // next_ is kept, so numbers used before are not given out again.
    current_ = 0;
    late_ = 0;
}

}  // namespace station
