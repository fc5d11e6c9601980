/*
 * Builds the short fixed chain frames and passes each to one helper that writes it and then traces
 * it. The trace does not depend on the write's result, so a refused or short write is still logged
 * as a frame. Two frames read the selected camera's address at the moment of the call; the address
 * set uses the broadcast header instead.
 */
#include "protocol/fixed_frames.h"

#include <cstdint>

#include "protocol/frame_io.h"
#include "protocol/link.h"
#include "visca/header.h"

namespace {

constexpr const char *kAddressSetTitle = "\n===============  Address Set  ===============\n";
constexpr const char *kClearTitle = "\n==========  Clear command buffter  ==========\n";
constexpr const char *kCancelTitle = "\n============  Command Cancel  ============\n";

// Calls writeFrame and traces here because sendFrame would log with the BlankAfterEach layout.
void sendFixed(protocol::Link &link, const char *title, const uint8_t *frame, int length) {
    writeFrame(link, frame, length);
    link.trace(title, feed::TraceLayout::BlankBetween,
                           {frame, static_cast<size_t>(length)});
}

uint8_t selectedHeader() {
    return visca::commandHeader(protocol::link().cameraAddress());
}

}  // namespace

void sendAddressSet() {
    sendAddressSet(protocol::link());
}

void sendAddressSet(protocol::Link &link) {
    static constexpr uint8_t kFrame[] = {visca::kBroadcastHeader, 0x30, 0x01, 0xFF};
    sendFixed(link, kAddressSetTitle, kFrame, sizeof kFrame);
}

void sendInterfaceClear() {
    const uint8_t frame[] = {selectedHeader(), 0x01, 0x00, 0x01, 0xFF};
    sendFixed(protocol::link(), kClearTitle, frame, sizeof frame);
}

void sendCommandCancel(int socket) {
    // Socket 1 gives 0x21, socket 2 gives 0x22.
    const uint8_t frame[] = {selectedHeader(), static_cast<uint8_t>(0x20 + socket), 0xFF};
    sendFixed(protocol::link(), kCancelTitle, frame, sizeof frame);
}
