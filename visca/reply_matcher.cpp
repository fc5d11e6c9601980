/*
 * Pairs each camera reply with the frame it answers, using one queue kept in sending order.
 * Sending classes a frame by its bytes; receiving picks the camera's oldest frame whose shape and
 * acknowledge state fit. An acknowledge only marks its frame with a socket, by which a later
 * completion or error finds it, while a reply that ends the exchange removes the frame. Both paths
 * first drop expired frames, by the caller's clock.
 */
#include "visca/reply_matcher.h"

#include <algorithm>

#include "visca/header.h"

namespace visca {

namespace {

constexpr std::uint8_t kInquiryByte = 0x09;
constexpr std::uint8_t kCancelHigh = 0x20;  // 8x 2s FF

}  // namespace

void ReplyMatcher::sent(std::uint64_t id, std::span<const std::uint8_t> frame,
                        std::int64_t nowUs) {
    age(nowUs);
    if (id == 0 || frame.size() < 3 || !isHeader(frame[0])) return;
    const int camera = commandReceiver(frame[0]);
    Shape shape = Shape::Command;
    int socket = 0;
    // Tested first, so an interface clear sent to all cameras, 88 01 00 01 FF, counts as a
    // broadcast and not as a Clear.
    if (camera == kBroadcastAddress) {
        shape = Shape::Broadcast;
    } else if (frame[1] == kInquiryByte) {
        shape = Shape::Inquiry;
    } else if ((frame[1] & 0xF0) == kCancelHigh) {
        shape = Shape::Cancel;
        // 81 21 FF cancels socket 1, kept here so that an error naming that socket can find the
        // cancel.
        socket = frame[1] & 0x0F;
    } else if (frame.size() >= 5 && frame[1] == 0x01 && frame[2] == 0x00 && frame[3] == 0x01) {
        shape = Shape::Clear;
    }
    const auto sameCamera = [camera](const Frame &f) { return f.camera == camera; };
    // A camera at its limit loses its own oldest frame, so a silent camera cannot push out
    // another's.
    if (static_cast<std::size_t>(std::count_if(outstanding_.begin(), outstanding_.end(),
                                               sameCamera)) >= kKept)
        outstanding_.erase(std::find_if(outstanding_.begin(), outstanding_.end(), sameCamera));
    outstanding_.push_back({id, camera, shape, socket, false, nowUs});
}

void ReplyMatcher::age(std::int64_t nowUs) {
    if (keepUs_ <= 0) return;
    // With keepUs_ at 3000000, a frame sent at 0 is still kept at 3000000 and gone at 3000001.
    outstanding_.erase(std::remove_if(outstanding_.begin(), outstanding_.end(),
                                      [&](const Frame &f) { return nowUs - f.sentUs > keepUs_; }),
                       outstanding_.end());
}

template <typename Accepts>
ReplyMatcher::Frame *ReplyMatcher::oldest(int camera, Accepts accepts) {
    for (Frame &f : outstanding_)
        if (f.camera == camera && accepts(f)) return &f;
    return nullptr;
}

ReplyMatch ReplyMatcher::take(Frame *frame, ReplyKind kind, bool ends) {
    if (!frame) return {0, kind, false};
    // Copied before forget(), which erases the element that frame points to.
    const ReplyMatch match{frame->id, kind, ends};
    if (ends) forget(frame->id);
    return match;
}

ReplyMatch ReplyMatcher::matchError(int camera, int socket) {
    if (socket != 0)
        return take(oldest(camera,
                           [socket](const Frame &f) {
                               // If command 7 holds socket 1 and cancel 8 of socket 1 was sent
                               // after it, the first error on socket 1 ends 7 and a second one
                               // ends 8.
                               return f.socket == socket &&
                                      (f.acknowledged || f.shape == Shape::Cancel);
                           }),
                    ReplyKind::Error, true);
    return take(oldest(camera,
                       [](const Frame &f) {
                           return !f.acknowledged &&
                                  (f.shape == Shape::Command || f.shape == Shape::Inquiry);
                       }),
                ReplyKind::Error, true);
}

ReplyMatch ReplyMatcher::received(std::span<const std::uint8_t> message, std::int64_t nowUs) {
    age(nowUs);
    if (message.empty()) return {};
    const Reply reply = classifyReply(message);
    // Only broadcasts are stored under this address, so the oldest entry fits without a shape
    // test, and a reply of any kind ends it.
    if (message[0] == kBroadcastHeader)
        return take(oldest(kBroadcastAddress, [](const Frame &) { return true; }), reply.kind,
                    true);
    const int camera = reply.camera;
    const int socket = reply.socket;
    switch (reply.kind) {
        case ReplyKind::Acknowledge: {
            Frame *f = oldest(camera, [](const Frame &f) {
                return f.shape == Shape::Command && !f.acknowledged;
            });
            // Marked while the frame stays queued, so the next acknowledge skips it and goes to
            // the following command.
            if (f) f->acknowledged = true, f->socket = socket;
            return take(f, reply.kind, false);
        }
        case ReplyKind::Completion:
            return take(oldest(camera,
                               [socket](const Frame &f) {
                                   // Commands may finish out of order: with 7 on socket 1 and 8 on
                                   // socket 2, 90 52 FF ends 8 and leaves 7 waiting.
                                   if (socket == 0) return f.shape == Shape::Clear;
                                   return f.shape == Shape::Command && f.acknowledged &&
                                          f.socket == socket;
                               }),
                        reply.kind, true);
        case ReplyKind::Answer:
            return take(
                oldest(camera, [](const Frame &f) { return f.shape == Shape::Inquiry; }),
                reply.kind, true);
        case ReplyKind::Error:
            return matchError(camera, socket);
        default:
            return {0, reply.kind, false};
    }
}

void ReplyMatcher::forget(std::uint64_t id) {
    outstanding_.erase(std::remove_if(outstanding_.begin(), outstanding_.end(),
                                      [id](const Frame &f) { return f.id == id; }),
                       outstanding_.end());
}

}  // namespace visca
