// The line a run-in or a project run goes over, with the clock its waits run on: a device
// (or the simulated chain on a pseudo-terminal of its own) in real time, or, with
// --virtual-time, the simulated chain inside this program on a virtual clock whose time
// moves only when a wait moves it (a 72-hour run in minutes, with the same frames and
// waits). Every byte written and read goes through a tap to a feed of whole messages, and
// feeds the raw reply collector the run-in's waits arm.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/pure/reply_scan.h"
#include "burnin/run_clock.h"
#include "cli/cli_args.h"
#include "feed/feed.h"
#include "feed/line.h"
#include "feed/tap.h"

namespace cli {

class StationLine {
public:
    virtual ~StationLine() = default;

    // The device the line reaches ("/dev/ttyUSB0", "simulated chain").
    const std::string &device() const { return device_; }
    burnin::RunClock &clock() { return runClock(); }

    // Discards what waits to be read, then writes the frame whole; false with `error` set
    // when not all of it went.
    bool write(std::span<const std::uint8_t> frame, std::string &error);
    // Reads what has arrived: into the collector and the feed.
    void poll();
    // The run-in's pause between polls; events (an interrupt) are handled meanwhile.
    virtual void pause(double seconds) = 0;
    // Waits until `us` on the clock (-1: no time set) or until bytes arrive, whichever is
    // first; returns at once when an interrupt came.
    virtual void waitFor(std::int64_t us) = 0;
    // Why the line went away (a device unplugged), "" while it is there.
    virtual std::string lost() const { return {}; }
    // Ends the current wait and every later one early (an interrupt).
    void interrupt() { interrupted_ = true; }

    feed::Feed feed;
    feed::Tap &tap() { return tap_; }
    ReplyCollector collector() { return {flag_, index_, buffer_}; }
    const std::uint8_t *collected() const { return buffer_; }
    std::size_t collectedCount() const { return index_ < sizeof buffer_ ? index_ : sizeof buffer_; }

protected:
    virtual burnin::RunClock &runClock() = 0;
    virtual bool writeBytes(std::span<const std::uint8_t> frame, std::string &error) = 0;
    virtual void discardInput() = 0;
    // Reads up to `size` bytes that have arrived; 0 when none.
    virtual long readBytes(std::uint8_t *into, long size) = 0;
    // When the bytes of the last readBytes came in, on the line's clock; empty when the
    // line cannot tell (they count as arriving when read).
    virtual std::vector<feed::ArrivalRun> lastArrivals() const { return {}; }

    std::string device_;
    bool interrupted_ = false;

private:
    feed::Lines lines_;
    feed::Tap tap_{feed, lines_};
    std::uint8_t flag_ = 0;
    std::uint8_t index_ = 0;
    std::uint8_t buffer_[kReplyBufSize] = {};
};

// Opens the line the arguments name; nullptr and `error` (one line) when it cannot.
std::unique_ptr<StationLine> openStationLine(const Args &args, std::string &error);

}  // namespace cli
