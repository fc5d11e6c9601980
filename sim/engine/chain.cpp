// The chain: splits the incoming stream into messages, hands each to the camera it names,
// answers the broadcasts itself and puts replies on the line in time order.
// Broadcasts: 88 30 01 FF address set -> 88 30 0w FF (w = cameras + 1);
//             88 01 00 01 FF interface clear -> passed back unchanged.
#include "sim/engine/chain.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "visca/command_table.h"
#include "visca/header.h"
#include "visca/replies.h"

namespace sim {
namespace {

// Bytes pass through framer_, and route hands each finished message to one camera or to broadcast.
// Replies wait as DueReply entries, in the cameras or in own_, until poll merges and sorts them;
// putOnLine then turns them into timed emissions in line_, from which poll releases those whose
// time has come. Cameras and chain draw order numbers from the shared order_, which settles the
// sequence of replies due at the same moment.
constexpr const visca::CommandRow &kAddressSet = visca::commandNamed("Address Set");
constexpr const visca::CommandRow &kClearAll = visca::commandNamed("Interface Clear");

// Whether `bytes` are 88, the command's fixed bytes and FF.
bool isBroadcastOf(std::span<const std::uint8_t> bytes, const visca::CommandRow &command) {
    // The two extra bytes are the header and FF. The size is tested first, so the comparison
    // cannot run past the end of a shorter message.
    const std::size_t length = command.patternLength;
    return bytes.size() == length + 2 && bytes.front() == visca::kBroadcastHeader &&
           std::equal(command.pattern.begin(), command.pattern.begin() + length,
                      bytes.begin() + 1) &&
           bytes.back() == visca::kTerminator;
}

}  // namespace

Chain::Chain(const ChainConfig &config) : config_(config) {
    // This must come before reserve, where a negative count would turn into a huge unsigned size.
    if (config.cameras < 1 || config.cameras > kMaxCameras) {
        throw std::invalid_argument("a chain holds 1 to 7 cameras");
    }
    cameras_.reserve(config.cameras);
    for (int address = 1; address <= config.cameras; ++address) {
        // Addresses start at 1 and indexes at 0, so camera 3 sits at index 2. Each camera keeps
        // drawing on this chain's order_ through the pointer.
        cameras_.emplace_back(address, config_, &order_);
    }
}

void Chain::receive(std::span<const std::uint8_t> bytes, TimeMs nowMs) {
    framer_.feed(bytes, [this, nowMs](const visca::Message &message) { route(message, nowMs); });
}

void Chain::route(const visca::Message &message, TimeMs nowMs) {
    const std::uint8_t header = message.bytes.front();
    if ((header & 0xF0) != visca::commandHeader(0)) return;
    // 88 has the same high nibble as a command to one camera, so it is picked out before the
    // address is read.
    if (header == visca::kBroadcastHeader) {
        broadcast(message, nowMs);
        return;
    }
    const int address = visca::commandReceiver(header);
    // With 3 cameras, a command to address 4 gets no reply at all, not an error.
    if (address < 1 || address > cameraCount()) return;
    Camera &target = cameras_[address - 1];
    if (message.overlong) {
        target.rejectOverlong(nowMs);
        return;
    }
    target.handle(message.bytes, nowMs);
}

void Chain::broadcast(const visca::Message &message, TimeMs nowMs) {
    // An overlong broadcast is dropped in silence, while an overlong command to one camera reaches
    // its rejectOverlong.
    if (message.overlong) return;
    if (isBroadcastOf(message.bytes, kAddressSet)) {
        // Three cameras give 4, the next free address.
        const auto next = static_cast<std::uint8_t>(cameraCount() + 1);
        own_.push_back(
            DueReply{nowMs,
                     order_++,
                     {visca::kBroadcastHeader, visca::kAddressSetByte, next, visca::kTerminator},
                     false,
                     0});
        return;
    }
    if (isBroadcastOf(message.bytes, kClearAll)) {
        for (Camera &camera : cameras_)
            camera.clearActivity(nowMs);
        own_.push_back(
            DueReply{nowMs, order_++, {message.bytes.begin(), message.bytes.end()}, false, 0});
    }
}

std::vector<Emission> Chain::poll(TimeMs nowMs) {
    std::vector<Emission> out;
    poll(nowMs, out);
    return out;
}

void Chain::poll(TimeMs nowMs, std::vector<Emission> &out) {
    due_.clear();
    for (Camera &camera : cameras_)
        camera.takeDue(nowMs, due_);
    // The replies left in own_ are moved-from, so the clear below must follow before own_ is used
    // again.
    for (DueReply &reply : own_)
        due_.push_back(std::move(reply));
    own_.clear();
    // std::sort does not keep equal elements in place, so the order number decides ties: of two
    // replies due at 12, order 4 goes before order 5.
    std::sort(due_.begin(), due_.end(), [](const DueReply &a, const DueReply &b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    for (const DueReply &reply : due_)
        putOnLine(reply);
    // Looking at the front is enough because putOnLine appends times that never decrease. Later
    // bytes of a split reply stay here for a later poll.
    while (!line_.empty() && line_.front().timeMs <= nowMs) {
        out.push_back(std::move(line_.front()));
        line_.pop_front();
    }
}

// A reply waits for the line to be free of an earlier split reply; a split reply takes
// the line for one gap per byte.
void Chain::putOnLine(const DueReply &reply) {
    // With a gap of 1, a split reply of 3 bytes due at 10 goes out at 10, 11 and 12 and frees the
    // line at 13; a whole reply due at 11 then starts at 13.
    const TimeMs startMs = std::max(reply.dueMs, lineFreeMs_);
    if (!reply.split) {
        line_.push_back(Emission{startMs, reply.bytes, reply.camera});
        lineFreeMs_ = startMs;
        return;
    }
    TimeMs atMs = startMs;
    for (std::uint8_t byte : reply.bytes) {
        line_.push_back(Emission{atMs, {byte}, reply.camera});
        atMs += config_.splitGapMs;
    }
    lineFreeMs_ = atMs;
}

std::optional<TimeMs> Chain::nextEventTime() const {
    std::optional<TimeMs> next;
    // line_ is in time order, so its front is the earliest. A camera's due time ignores a busy
    // line, so a poll at the returned time may only queue a reply and emit nothing.
    if (!line_.empty()) next = line_.front().timeMs;
    if (!own_.empty()) next = std::min(next.value_or(own_.front().dueMs), own_.front().dueMs);
    for (const Camera &camera : cameras_) {
        const auto due = camera.nextDue();
        if (due) next = std::min(next.value_or(*due), *due);
    }
    return next;
}

}  // namespace sim
