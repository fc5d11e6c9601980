/*
 * Builds the pan-tilt and inquiry frames, moves the step machine on, and waits for replies by
 * polling. The functions hold no state of their own: step and tick counters, frame buffers and the
 * collector belong to the caller, and polling and pausing come in as callbacks. A position goes
 * from its kind through positionData into panTiltFrame, which adds the header and terminator.
 */
#include "burnin/runin_plan.h"

#include <cstring>

#include "visca/command_table.h"
#include "visca/header.h"
#include "visca/inquiries.h"
#include "visca/nibbles.h"
#include "visca/replies.h"
#include "visca/text.h"

namespace burnin {

namespace {

constexpr std::uint8_t kPanTiltSpeed = 0x12;
constexpr int kPositionFrameLength = 15;
// 01 06 02: absolute position.
constexpr const visca::CommandRow &kAbsolutePosition = visca::commandNamed("Pan-tilt Absolute");

void arm(const ReplyCollector &c) {
    c.index = 0;
    c.flag = 1;
}

// Whether the collector has closed on a message the waiter wants; a message it does not
// want re-arms the collector.
bool closedOn(const ReplyWait &w) {
    if (w.collector.flag != 0) return false;
    if (!w.wanted || w.wanted(w.collector.buffer)) return true;
    arm(w.collector);
    return false;
}

}  // namespace

void endOfTick(const RunInStep &step, int &current, int &ticks) {
    // A step of 5 ticks returns here with ticks at 1 to 4; the fifth call moves on and sets ticks
    // to 0, the value at which sendsOnTick lets the next step send.
    if (step.kind != kNoKind && ++ticks < step.ticks) return;
    current = step.next;
    ticks = 0;
}

int positionData(const RunInPosition &position, std::uint8_t (&data)[11]) {
    data[0] = kAbsolutePosition.pattern[visca::kPanTiltFamily.size()];
    data[1] = kPanTiltSpeed;
    data[2] = kPanTiltSpeed;
    // The cast keeps the two's complement bits of a negative position: -693 becomes FD4B, sent as
    // 0F 0D 04 0B.
    visca::putNibbles(static_cast<std::uint16_t>(position.pan), 4, data + 3);
    visca::putNibbles(static_cast<std::uint16_t>(position.tilt), 4, data + 7);
    return kPositionFrameLength;
}

int panTiltFrame(int address, const std::uint8_t *data, int length,
                 std::uint8_t (&bytes)[kRunInFrameSize]) {
    std::memset(bytes, visca::kTerminator, sizeof bytes);
    // Header, 01 06, command byte and FF need five bytes; the buffer holds sixteen.
    length = length < 5 ? 5 : length > kRunInFrameSize ? kRunInFrameSize : length;
    bytes[0] = visca::commandHeader(address);
    std::memcpy(bytes + 1, visca::kPanTiltFamily.data(), visca::kPanTiltFamily.size());
    bytes[3] = data[0];
    // For length 15 this copies 10 bytes to 4..13, and FF follows at 14; data must hold length - 4
    // bytes.
    std::memcpy(bytes + 4, data + 1, static_cast<std::size_t>(length - 5));
    bytes[length - 1] = visca::kTerminator;
    return length;
}

int positionFrame(int address, int kind, std::uint8_t (&bytes)[kRunInFrameSize]) {
    const RunInPosition *position = runInPosition(kind);
    if (!position) return 0;
    std::uint8_t data[11];
    return panTiltFrame(address, data, positionData(*position, data), bytes);
}

bool isAddressSetReply(const std::uint8_t *collected) {
    return collected[0] == visca::kBroadcastHeader && collected[1] == visca::kAddressSetByte;
}

// The collected bytes are read only when the wait closed, so leftovers of a timed-out wait are not
// counted; 88 30 03 FF gives 2.
int countedCameras(WaitEnd end, const std::uint8_t *collected) {
    // The answer 88 30 0w FF counts the cameras plus one.
    return end == WaitEnd::Closed ? collected[2] - 1 : 0;
}

WaitEnd awaitReply(int budget, const ReplyWait &wait) {
    arm(wait.collector);
    for (;;) {
        wait.poll();
        const bool closed = closedOn(wait);
        // The last poll returns without a pause, and a budget of 0 or less still polls once.
        if (--budget <= 0) return closed ? WaitEnd::Closed : WaitEnd::TimedOut;
        wait.pause();
        // The collector may also fill during the pause, so it is looked at again before carryOn
        // can end the wait.
        if (closed || closedOn(wait)) return WaitEnd::Closed;
        if (!wait.carryOn()) return WaitEnd::Ended;
    }
}

int identifyFrame(int address, const char *inquiry, std::uint8_t (&bytes)[kRunInFrameSize]) {
    const visca::InquiryRow *row = visca::findInquiryByName(inquiry);
    if (!row) return 0;
    const std::uint8_t frame[] = {visca::commandHeader(address), row->code[0], row->code[1],
                                  row->code[2], visca::kTerminator};
    std::memcpy(bytes, frame, sizeof frame);
    return sizeof frame;
}

void pollUntil(int polls, const std::function<void()> &poll, const std::function<bool()> &answered,
               const std::function<void()> &pause) {
    for (int done = 1; done <= polls && !answered(); ++done) {
        poll();
        if (answered() || done == polls) return;
        pause();
    }
}

void takeIdentifyAnswer(const feed::Record &r, int address, std::string &answer) {
    if (r.direction != visca::Direction::FromCamera || r.camera != address) return;
    // The size check keeps size() - 3 from wrapping round; a record of 3 bytes adds nothing, one
    // of 7 adds its bytes 2 to 5.
    if (r.kind != feed::Kind::Answer || r.bytes.size() < 3) return;
    visca::appendBytes(answer, r.bytes.subspan(2, r.bytes.size() - 3));
}

}  // namespace burnin
