// The real-time loop: ppoll on the master side and a wake-up pipe, with the chain's next
// due time as the timeout. Reads go into the chain stamped with their arrival time;
// every emission is its own write() so split replies stay split.
#include "sim/pty/pty_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

namespace sim {
namespace {

// Moves bytes between the pseudo-terminal master and the chain in rounds of pump(). Input is
// stamped and fed to the chain, whose due replies emitDue() queues in output_ and flushOutput()
// writes as far as the terminal accepts. outputOffset_ marks the progress within the front chunk,
// and outputBytes_ counts the queued chunks in full until each is finished. Tracing, when set,
// decodes both directions with a separate framer for each.
constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kMaxQueuedBytes = 1 << 16;  // replies no client reads are dropped

// Negative waits become zero; 1500 ms gives 1 s and 500000000 ns.
timespec toTimespec(TimeMs ms) {
    const double clamped = std::max(0.0, ms);
    const auto whole = static_cast<time_t>(clamped / 1000);
    const auto nanos = static_cast<long>(std::fmod(clamped, 1000.0) * 1e6);
    return timespec{whole, nanos};
}

}  // namespace

PtyDriver::PtyDriver(const ChainConfig &config)
    : chain_(config), epoch_(std::chrono::steady_clock::now()) {}

PtyDriver::~PtyDriver() { stop(); }

TimeMs PtyDriver::nowMs() const {
    const auto elapsed = std::chrono::steady_clock::now() - epoch_;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void PtyDriver::start() {
    serving_.start([this] { pump(1000); });
}

void PtyDriver::stop() { serving_.stop(); }

void PtyDriver::pump(TimeMs maxWaitMs) {
    // Sending first leaves nextEventTime() with what is still to come.
    emitDue();
    TimeMs waitMs = maxWaitMs;
    if (const auto next = chain_.nextEventTime()) waitMs = std::min(waitMs, *next - nowMs());
    pollfd fds[2] = {{device_.masterFd(), POLLIN, 0}, {serving_.wakeFd(), POLLIN, 0}};
    // Asked for only with output waiting, since a writable master would otherwise end every wait
    // at once.
    if (!output_.empty()) fds[0].events |= POLLOUT;
    const timespec timeout = toTimespec(waitMs);
    if (ppoll(fds, 2, &timeout, nullptr) <= 0) {
        emitDue();
        return;
    }
    if (fds[0].revents & POLLIN) readInput();
    emitDue();
}

void PtyDriver::readInput() {
    std::uint8_t buffer[kReadChunk];
    // A full buffer suggests more is waiting: 5000 available bytes can come as 4096 and then 904,
    // and the short read ends the loop.
    for (ssize_t count = sizeof buffer; count == static_cast<ssize_t>(sizeof buffer);) {
        count = read(device_.masterFd(), buffer, sizeof buffer);
        if (count <= 0) return;
        const TimeMs now = nowMs();
        const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(count));
        chain_.receive(bytes, now);
        if (!trace_) continue;
        receivedFramer_.feed(bytes, [this, now](const visca::Message &message) {
            decoder_.decode(0, visca::Direction::ToCamera, message, decoded_);
            trace_(TraceEvent{
                now, false, {message.bytes.begin(), message.bytes.end()}, decoded_.text});
        });
    }
}

// Replies due together go out in one write, except the single bytes of a split reply.
void PtyDriver::emitDue() {
    due_.clear();
    const TimeMs now = nowMs();
    chain_.poll(now, due_);
    bool joinable = false;
    for (Emission &emission : due_) {
        // An emission is dropped whole, before it is traced, so a message is never queued in part.
        if (outputBytes_ + emission.bytes.size() > kMaxQueuedBytes) continue;
        if (trace_) {
            trace_(TraceEvent{now, true, emission.bytes,
                              decode(sentFramer_, visca::Direction::FromCamera, emission.bytes)});
        }
        outputBytes_ += emission.bytes.size();
        const bool split = emission.camera > 0 && chain_.config().faults[emission.camera - 1].split;
        // joinable starts false each round, so nothing is appended to a chunk from an earlier
        // round, which may be partly written.
        if (joinable && !split) {
            auto &last = output_.back();
            last.insert(last.end(), emission.bytes.begin(), emission.bytes.end());
            continue;
        }
        output_.push_back(std::move(emission.bytes));
        joinable = !split;
    }
    flushOutput();
}

void PtyDriver::flushOutput() {
    while (!output_.empty()) {
        const auto &front = output_.front();
        const ssize_t count =
            write(device_.masterFd(), front.data() + outputOffset_, front.size() - outputOffset_);
        // A full terminal keeps the chunk and its offset, and the next flush resumes there.
        if (count <= 0) return;
        outputOffset_ += static_cast<std::size_t>(count);
        if (outputOffset_ < front.size()) continue;
        outputBytes_ -= front.size();
        outputOffset_ = 0;
        output_.pop_front();
    }
}

// Joins the texts of the messages these bytes complete with "; ", and returns an empty text when
// they complete none.
std::string PtyDriver::decode(visca::Framer &framer, visca::Direction direction,
                              std::span<const std::uint8_t> bytes) {
    std::string text;
    framer.feed(bytes, [&](const visca::Message &message) {
        decoder_.decode(0, direction, message, decoded_);
        if (!text.empty()) text += "; ";
        text += decoded_.text;
    });
    return text;
}

}  // namespace sim
