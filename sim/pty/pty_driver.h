// Runs a simulated camera chain on a pseudo-terminal in real time. Bytes a client writes
// to devicePath() go into the chain; its replies are written back at their due times.
//
//   sim::PtyDriver driver(sim::ChainConfig{.cameras = 3});
//   openSerialPort(driver.devicePath());
//   driver.start();   // serves on its own thread until stop() or destruction
//
// Or pump it from your own loop with pump(maxWaitMs) instead of start().
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/engine/chain.h"
#include "sim/pty/pty_device.h"
#include "sim/pty/serving_thread.h"
#include "visca/decoder.h"
#include "visca/framer.h"

namespace sim {

struct TraceEvent {
    TimeMs timeMs = 0;  // milliseconds since the driver was made
    bool sent = false;  // false: a message received from the client
    std::vector<std::uint8_t> bytes;
    // What the messages these bytes complete mean ("Power inquiry", "Power: on"), joined
    // by "; "; empty when they complete none (a byte of a split reply).
    std::string decoded;
};

using TraceCallback = std::function<void(const TraceEvent &)>;

class PtyDriver {
public:
    // Opens the pseudo-terminal; throws std::system_error if that fails, and
    // std::invalid_argument for a bad configuration.
    explicit PtyDriver(const ChainConfig &config);
    ~PtyDriver();  // stops the thread, closes the terminal
    PtyDriver(const PtyDriver &) = delete;
    PtyDriver &operator=(const PtyDriver &) = delete;

    const std::string &devicePath() const { return device_.slavePath(); }

    // Called on the serving thread for every message received and every reply sent
    // (each byte of a split reply on its own).
    // Set it before start().
    void setTrace(TraceCallback trace) { trace_ = std::move(trace); }

    void start();  // serve on an own thread
    void stop();   // ask the thread to finish and join it; safe to call twice
    bool running() const { return serving_.running(); }

    // One round on the caller's thread: waits up to maxWaitMs for input or a due reply,
    // then handles whatever is ready. Do not mix with start().
    void pump(TimeMs maxWaitMs);

    TimeMs nowMs() const;

private:
    void readInput();
    void emitDue();
    void flushOutput();
    // The decoded text of the messages `bytes` complete in that direction.
    std::string decode(visca::Framer &framer, visca::Direction direction,
                       std::span<const std::uint8_t> bytes);

    PtyDevice device_;
    Chain chain_;
    TraceCallback trace_;
    visca::Framer receivedFramer_;  // for the trace only
    visca::Framer sentFramer_;
    visca::Decoder decoder_;
    visca::Decoded decoded_;
    std::vector<Emission> due_;
    std::deque<std::vector<std::uint8_t>> output_;  // writes not yet taken by the terminal
    std::size_t outputOffset_ = 0;                  // bytes of output_.front() already sent
    std::size_t outputBytes_ = 0;
    std::chrono::steady_clock::time_point epoch_;
    ServingThread serving_;
};

}  // namespace sim
