// Message layout: 8x <payload, up to 14 bytes> FF.
#include "sim/engine/frame_splitter.h"

namespace sim {

// Gathers bytes in pending_ across calls until FF completes a frame, so a message may arrive in
// any number of pieces.
void FrameSplitter::feed(std::span<const std::uint8_t> bytes,
                         const std::function<void(const SplitFrame &)> &onFrame) {
    for (std::uint8_t byte : bytes) {
        if (byte != kTerminator) {
            // One place is reserved for FF: 15 bytes are stored, and a 16th before FF marks the
            // run overlong.
            if (pending_.size() < kMaxMessageBytes - 1) {
                pending_.push_back(byte);
            } else {
                overlong_ = true;
            }
            continue;
        }
        SplitFrame frame;
        frame.overlong = overlong_;
        if (overlong_) {
            frame.bytes.push_back(pending_.front());
        } else {
            frame.bytes = pending_;
        }
        frame.bytes.push_back(kTerminator);
        // Cleared before the callback, so the next message starts fresh even if onFrame throws.
        clear();
        onFrame(frame);
    }
}

void FrameSplitter::clear() {
    pending_.clear();
    overlong_ = false;
}

}  // namespace sim
