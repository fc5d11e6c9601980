// The run-in's plan, one for the window's run-in and the station program's: the poll
// budgets and pauses of its waits, the step machine's move at each handled tick, the frames
// it sends, what a device check's answer counts, and the wait for a reply itself on a raw
// reply collector. Standard C++ only; whoever runs the plan brings the line, the clock and
// the events (the window: the numbered port, Delay and its event processing).
//
//   const burnin::RunInStep &step = burnin::runInStep(current);
//   if (burnin::sendsOnTick(step, ticks)) ... send burnin::positionFrame(address, step.kind)
//   burnin::endOfTick(step, current, ticks);
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/pure/reply_scan.h"
#include "burnin/runin_positions.h"
#include "burnin/runin_verdict.h"
#include "feed/record.h"

namespace burnin {

inline constexpr int kCheckPolls = 5;      // the device check's wait for 88 30 0w FF
inline constexpr int kCommandPolls = 100;  // a position command's wait for its acknowledge
inline constexpr int kIdentifyPolls = 5;   // each version and ID inquiry's wait
inline constexpr double kPollPause = 0.1;  // seconds between polls
inline constexpr std::int64_t kReplyBudgetUs = 10'000'000;  // 100 polls, 0.1 s apart
inline constexpr std::int64_t kStepTickUs = 1'000'000;      // the step timer (the panel's too)
inline constexpr int kRunInFrameSize = 16;                  // the senders' frame buffer

// The address-set broadcast the device check sends.
inline constexpr std::uint8_t kAddressSetFrame[] = {0x88, 0x30, 0x01, 0xFF};

// Whether this handled tick sends the step's kind to the cameras (its first tick does).
constexpr bool sendsOnTick(const RunInStep &step, int ticks) {
    return step.kind != kNoKind && ticks == 0;
}
// After a handled tick of `step`: the tick counted, and the machine on to the next step when
// the step has lasted its ticks (a step that sends nothing moves at once).
void endOfTick(const RunInStep &step, int &current, int &ticks);

// A position command's bytes after 8x 01 06: 02 VV WW 0Y 0Y 0Y 0Y 0Z 0Z 0Z 0Z (11 bytes),
// and its length on the line (15).
int positionData(const RunInPosition &position, std::uint8_t (&data)[11]);
// A pan-tilt frame on the line: 8x 01 06, `data` (its byte 0 the command byte), FF at
// `length` - 1, the buffer filled with FF; `length` is held to 5..16. Returns the length.
int panTiltFrame(int address, const std::uint8_t *data, int length,
                 std::uint8_t (&bytes)[kRunInFrameSize]);
// The frame a kind sends to a camera; 0 when the kind has no position.
int positionFrame(int address, int kind, std::uint8_t (&bytes)[kRunInFrameSize]);

// Whether the collected message is the address-set reply 88 30 0w FF.
bool isAddressSetReply(const std::uint8_t *collected);
// What a device check's wait counts: w - 1 of 88 30 0w FF, 0 when the wait did not close
// (may be implausible: below 0 or above 7).
int countedCameras(WaitEnd end, const std::uint8_t *collected);
constexpr bool plausibleCount(int count) {
    return count >= 1 && count <= 7;
}

// A wait for a reply on a raw reply collector: armed first; each poll reads what arrived;
// a message `wanted` does not want re-arms the collector. A poll that closes the wait is
// still followed by its pause, as every poll but the last is; a reply that completes on the
// last poll counts as having come. After each pause `carryOn` may end the wait.
struct ReplyWait {
    ReplyCollector collector;
    bool (*wanted)(const std::uint8_t *collected) = nullptr;  // nullptr: whatever closes it
    std::function<void()> poll;
    std::function<void()> pause;
    std::function<bool()> carryOn;
};
WaitEnd awaitReply(int budget, const ReplyWait &wait);

// The inquiry frame 8x 09 .. FF of the version and camera-ID inquiries; its length.
int identifyFrame(int address, const char *inquiry, std::uint8_t (&bytes)[kRunInFrameSize]);
// Polls (a pause between two) until `answered` holds or `polls` polls were made; an answer
// that came during a pause (another reader) ends it without a further poll.
void pollUntil(int polls, const std::function<void()> &poll, const std::function<bool()> &answered,
               const std::function<void()> &pause);
// Adds to `answer` the value bytes (hex) of an answer record from camera `address`.
void takeIdentifyAnswer(const feed::Record &record, int address, std::string &answer);

}  // namespace burnin
