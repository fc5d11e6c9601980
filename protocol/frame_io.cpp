#include "protocol/frame_io.h"

#include <span>

#include "protocol/command_frame.h"
#include "protocol/link.h"

namespace {

std::span<const uint8_t> bytesOf(const uint8_t *frame, int length) {
    return {frame, static_cast<size_t>(length > 0 ? length : 0)};
}

}  // namespace

bool writeFrame(const uint8_t *frame, int length) {
    protocol::Link &link = protocol::link();
    if (const char *refusal = link.refusal()) {
        link.log(refusal);
        return false;
    }
    if (link.write(bytesOf(frame, length)) == length) return true;
    link.log(kTransmitError);
    return false;
}

void logFrame(const char *title, const uint8_t *frame, int length) {
    protocol::link().trace(title, feed::TraceLayout::BlankAfterEach, bytesOf(frame, length));
}

bool sendFrame(const char *title, const uint8_t *frame, int length) {
    const bool whole = writeFrame(frame, length);
    logFrame(title, frame, length);
    return whole;
}
