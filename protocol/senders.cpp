/*
 * Lays out the variable frames and hands them to sendFrame. The command senders differ only in the
 * prefix they pass to a shared layout step, while the inquiry fills its own buffer. The caller's
 * length decides where the terminator goes and how many data bytes fit.
 */
#include <algorithm>
#include <cstring>

#include "protocol/command_frame.h"
#include "protocol/frame_io.h"
#include "visca/header.h"

namespace {

// Only the first `size` bytes go into the frame; the register prefix leaves its second byte
// unused.
struct Prefix {
    uint8_t bytes[2];
    int size;
};

constexpr Prefix kCamera{{0x01, 0x04}, 2};
constexpr Prefix kPanTilt{{0x01, 0x06}, 2};
constexpr Prefix kRegisters{{0x99, 0}, 1};

// Fills 16 bytes with FF, puts the header and prefix, then copies data until exactly
// one byte of the frame is left for the terminator.
void layOut(const CommandFrame &f, const Prefix &prefix, uint8_t (&out)[kMaxFrameLength]) {
    std::memset(out, 0xFF, sizeof out);
    int length = std::clamp<int>(f.length, 0, kMaxFrameLength);
    out[0] = visca::commandHeader(f.address);
    std::memcpy(out + 1, prefix.bytes, static_cast<size_t>(prefix.size));
    // The 2 stands for header and terminator. A camera command of length 6 copies 6 - 2 - 2 = 2
    // data bytes to out[3] and out[4], with FF at out[5]. A length too short for the prefix gives
    // a negative number, clamped to 0.
    int copy = std::clamp(length - 2 - prefix.size, 0, 15);
    std::memcpy(out + 1 + prefix.size, f.data, static_cast<size_t>(copy));
    if (length > 0) out[length - 1] = 0xFF;
}

void send(const CommandFrame &f, const Prefix &prefix, const char *title) {
    uint8_t frame[kMaxFrameLength];
    layOut(f, prefix, frame);
    // Clamped again because `f` keeps the caller's length, and a larger one would read past the
    // 16-byte buffer.
    sendFrame(title, frame, std::clamp<int>(f.length, 0, kMaxFrameLength));
}

}  // namespace

void SetCommand(CommandFrame frame) { send(frame, kCamera, kSetCommandTitle); }
void SetIRcmd(const CommandFrame &frame) { send(frame, kPanTilt, kSetCommandTitle); }
void SetPanTiltCommand(CommandFrame frame) { send(frame, kPanTilt, kSetCommandTitle); }
void SetNVP2400Command(CommandFrame frame) { send(frame, kRegisters, kSetCommandTitle); }
void SetNVP2400Command2(const CommandFrame &frame) { send(frame, kRegisters, kSetCommandTitle); }

// The inquiry copies d0 always and d1 only for a six-byte frame.
void GetImquiryCommand(CommandFrame f) {
    uint8_t frame[kMaxFrameLength];
    std::memset(frame, 0xFF, sizeof frame);
    frame[0] = visca::commandHeader(f.address);
    frame[1] = 0x09;
    frame[2] = 0x04;
    frame[3] = f.data[0];
    // Length 5 gives 8x 09 04 d0 FF; length 6 puts d1 before the FF.
    if (f.length == 6) frame[4] = f.data[1];
    int length = std::clamp<int>(f.length, 0, kMaxFrameLength);
    if (length > 0) frame[length - 1] = 0xFF;
    sendFrame(kInquiryTitle, frame, length);
}
