// A camera chain on one serial line, driven frame by frame without widgets: write a frame,
// collect and decode what comes back until the frame's exchange is over or its time runs
// out. Runs a local Qt event loop while it waits, so it needs a QCoreApplication and
// nothing more.
//
//   station::LineSession line(platform::makeSerialTransport());
//   if (!line.open({.device = "/dev/ttyUSB0"}, error)) ...
//   station::Exchanged done = line.exchange(frame, 1000, [](const station::Heard &h) {...});
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/transport.h"
#include "station/asker.h"
#include "station/exchange.h"
#include "station/pending_exchange.h"
#include "visca/decoder.h"
#include "visca/framer.h"

namespace station {

// One message received during an exchange, with what it means.
struct Heard {
    std::vector<std::uint8_t> bytes;
    std::string meaning;   // "Acknowledge, socket 1", "Power: on"
    bool belongs = false;  // from the addressed camera (or answering the broadcast)
};

using HeardCallback = std::function<void(const Heard &)>;

class LineSession final : public Asker {
public:
    explicit LineSession(std::unique_ptr<platform::Transport> transport);
    ~LineSession();

    // Opens the line; on failure `error` names the reason ("No such file or directory").
    bool open(const platform::LineSettings &settings, std::string &error);

    // Writes the frame and waits for its exchange to end: `timeoutMs` from the frame, and
    // from the camera's first acknowledge for a command's completion; whatever else arrives
    // does not make the wait longer.
    Exchanged exchange(std::span<const std::uint8_t> frame, int timeoutMs,
                       const HeardCallback &heard = {});

    // The exchange of `frame` as a run of exchanges asks it: done before returning.
    void ask(std::span<const std::uint8_t> frame, int timeoutMs,
             PendingExchange::Done done) override;

    // Ends the running wait (and every later one) with Outcome::Stopped. Safe to call from
    // an event handler while exchange() runs.
    void stop();
    bool stopped() const { return stopped_; }

    // The decoder's text of a frame sent ("Power inquiry").
    std::string describeSent(std::span<const std::uint8_t> frame);

    // Bytes read and thrown away as noise since the line was made: stray bytes around the
    // replies, the start of a message a reply header cut short.
    std::uint64_t noiseBytes() const { return framer_.counts().droppedBytes; }

private:
    void readable();

    std::unique_ptr<platform::Transport> transport_;
    visca::Framer framer_{visca::Direction::FromCamera};
    visca::Decoder decoder_;
    visca::Decoded decoded_;
    PendingExchange pending_;
    const HeardCallback *heard_ = nullptr;
    bool stopped_ = false;
    std::string lost_;
};

}  // namespace station
