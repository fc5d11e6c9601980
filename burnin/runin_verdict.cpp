// The run-in's judgement lines, as they stand in the message log (E = 0x80 + 16 x address,
// the reply header of the addressed camera):
//
//   "\n TimOut: Original: E Reply: %02X \n"   no acknowledge within the budget; part of a
//                                             message was collected (its first byte shown,
//                                             index lines follow)
//   "\n TimOut: Original: E Reply: none \n"   no acknowledge within the budget and nothing
//                                             collected in this wait (messages that do not
//                                             answer the command, such as a completion,
//                                             are shown as received but not collected)
//   "\n ErrID: Original: E Reply: %02X \n"    another header answered; index lines follow
//   "\n Error: Original: E Reply: 6z ee (name) \n"
//                                             the camera refused the command: the error's
//                                             two bytes and its name; index lines follow
//   "\n Idx:%d -- %02X \n"                    one collected byte
//   an acknowledge y0 41 FF or y0 42 FF of the addressed camera: no line
//
//   "\n Device check: %d camera(s) \n"        every check's outcome (0 when it failed)
//   "\n Device check: no camera answered \n"  no address-set answer, or one counting none
//   "\n Device check: implausible count %d \n"  an answer counting more than 7 cameras
//                                             (or fewer than none)
//
// A wait ended by quit, or by a lost port that did not come back, logs nothing.
#include "burnin/runin_verdict.h"

#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "burnin/runin_plan.h"
#include "visca/header.h"
#include "visca/replies.h"

namespace burnin {

namespace {

constexpr int kMaxCameras = visca::kMaxCameraAddress;

// Byte 1 of an error reply: 6z.
bool isError(uint8_t kind) {
    return (kind & 0xF0) == visca::errorByte(0);
}

ReplyCollector mainCollector() {
    return {u8ReplyFlag, u8ReplyBufIdx, u8ReplyBuf};
}

void logIndexLines(const ReplyCollector &c) {
    int count = c.index < kReplyBufSize ? c.index : kReplyBufSize;
    for (int i = 0; i < count; ++i)
        ShowMessage("\n Idx:%d -- %02X \n", i, c.buffer[i]);
}

void logCollected(const char *verdict, uint8_t expected, const ReplyCollector &c) {
    ShowMessage("\n %s: Original: %02X Reply: %02X \n", verdict, expected, c.buffer[0]);
    logIndexLines(c);
}

}  // namespace

const char *viscaErrorName(uint8_t code) {
    const char *name = visca::errorShortName(code);
    return name != nullptr ? name : "unknown error";
}

void logCommandVerdict(WaitEnd end, uint8_t expected, const ReplyCollector &c) {
    if (end == WaitEnd::Ended) return;
    if (end == WaitEnd::TimedOut && c.index == 0) {
        ShowMessage("\n TimOut: Original: %02X Reply: none \n", expected);
        return;
    }
    if (end == WaitEnd::TimedOut) return logCollected("TimOut", expected, c);
    if (c.buffer[0] != expected) return logCollected("ErrID", expected, c);
    if (!isError(c.buffer[1])) return;
    ShowMessage("\n Error: Original: %02X Reply: %02X %02X (%s) \n", expected, c.buffer[1],
                c.buffer[2], viscaErrorName(c.buffer[2]));
    logIndexLines(c);
}

void logCommandVerdict(WaitEnd end, uint8_t expected) {
    logCommandVerdict(end, expected, mainCollector());
}

int logDeviceCheck(WaitEnd end) {
    return logDeviceCheck(end, mainCollector());
}

int logDeviceCheck(WaitEnd end, const ReplyCollector &c) {
    int count = countedCameras(end, c.buffer);
    if (count > kMaxCameras || count < 0) {
        ShowMessage("\n Device check: implausible count %d \n", count);
        count = 0;
    } else if (count == 0) {
        ShowMessage("\n Device check: no camera answered \n");
    }
    ShowMessage("\n Device check: %d camera(s) \n", count);
    return count;
}

}  // namespace burnin
