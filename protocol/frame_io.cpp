/*
 * Puts a laid-out frame on a link and logs it. The forms without a link fetch the panels' link on
 * each call and forward to the forms that take one, which do the work.
 */
#include "protocol/frame_io.h"

#include <span>

#include "protocol/command_frame.h"
#include "protocol/link.h"

namespace {

std::span<const uint8_t> bytesOf(const uint8_t *frame, int length) {
    // A negative length becomes an empty span; cast directly to size_t it would be a huge count.
    return {frame, static_cast<size_t>(length > 0 ? length : 0)};
}

}  // namespace

bool writeFrame(const uint8_t *frame, int length) {
    return writeFrame(protocol::link(), frame, length);
}

void logFrame(const char *title, const uint8_t *frame, int length) {
    logFrame(protocol::link(), title, frame, length);
}

bool sendFrame(const char *title, const uint8_t *frame, int length) {
    return sendFrame(protocol::link(), title, frame, length);
}

bool writeFrame(protocol::Link &link, const uint8_t *frame, int length) {
    // Asked before write, so a refused frame leaves the port's queues undiscarded.
    if (const char *refusal = link.refusal()) {
        link.log(refusal);
        return false;
    }
    if (link.write(bytesOf(frame, length)) == length) return true;
    link.log(kTransmitError);
    return false;
}

void logFrame(protocol::Link &link, const char *title, const uint8_t *frame, int length) {
    link.trace(title, feed::TraceLayout::BlankAfterEach, bytesOf(frame, length));
}

bool sendFrame(protocol::Link &link, const char *title, const uint8_t *frame, int length) {
    // Kept until after the trace, so a failed frame is logged too.
    const bool whole = writeFrame(link, frame, length);
    logFrame(link, title, frame, length);
    return whole;
}
