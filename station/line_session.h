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
#include "station/exchange.h"
#include "visca/decoder.h"
#include "visca/framer.h"

class QEventLoop;

namespace station {

// One message received during an exchange, with what it means.
struct Heard {
    std::vector<std::uint8_t> bytes;
    std::string meaning;   // "Acknowledge, socket 1", "Power: on"
    bool belongs = false;  // from the addressed camera (or answering the broadcast)
};

struct Exchanged {
    Outcome outcome = Outcome::Waiting;
    std::uint8_t errorCode = 0;        // of a Failed exchange
    std::vector<std::uint8_t> answer;  // bytes after y0 50 of an Answered exchange
    std::string answerMeaning;         // the decoded answer ("Power: on")
    std::string detail;                // why a line error happened
};

using HeardCallback = std::function<void(const Heard &)>;

class LineSession {
public:
    explicit LineSession(std::unique_ptr<platform::Transport> transport);
    ~LineSession();

    // Opens the line; on failure `error` names the reason ("No such file or directory").
    bool open(const platform::LineSettings &settings, std::string &error);

    // Writes the frame and waits for its exchange to end. The wait for the next reply of
    // the addressed camera is `timeoutMs` long and starts again at each one (a command's
    // completion may come well after its acknowledge).
    Exchanged exchange(std::span<const std::uint8_t> frame, int timeoutMs,
                       const HeardCallback &heard = {});

    // Ends the running wait (and every later one) with Outcome::Stopped. Safe to call from
    // an event handler while exchange() runs.
    void stop();
    bool stopped() const { return stopped_; }

    // The decoder's text of a frame sent ("Power inquiry").
    std::string describeSent(std::span<const std::uint8_t> frame);

private:
    void readable();
    void finish(Outcome outcome, const std::string &detail = {});

    std::unique_ptr<platform::Transport> transport_;
    visca::Framer framer_;
    visca::Decoder decoder_;
    visca::Decoded decoded_;
    Exchange *running_ = nullptr;
    Exchanged *result_ = nullptr;
    const HeardCallback *heard_ = nullptr;
    QEventLoop *loop_ = nullptr;
    bool replied_ = false;  // the addressed camera said something since the timer started
    bool stopped_ = false;
    std::string lost_;
};

}  // namespace station
