// A daisy chain of 1..7 simulated cameras on one serial line, in virtual time.
// Bytes go in with the time they arrived (any split); replies come out with the time
// they go on the line. Messages: 8x ... FF to camera x, 88 ... FF to all.
//
//   sim::Chain chain(sim::ChainConfig{.cameras = 3});
//   chain.receive(bytes, nowMs);
//   for (const sim::Emission &e : chain.poll(nowMs)) write(e.bytes);
//   std::optional<sim::TimeMs> next = chain.nextEventTime();  // sleep until then
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "sim/engine/camera.h"
#include "sim/engine/chain_config.h"
#include "visca/framer.h"

namespace sim {

// Bytes to write to the line at timeMs, in one write.
struct Emission {
    TimeMs timeMs = 0;
    std::vector<std::uint8_t> bytes;
    int camera = 0;  // the camera that sent it, 0 for the chain's broadcast replies
};

class Chain {
public:
    explicit Chain(const ChainConfig &config);
    Chain(const Chain &) = delete;  // the cameras share the chain's reply counter
    Chain &operator=(const Chain &) = delete;

    // Bytes that arrived at nowMs. Call poll afterwards for what is due.
    void receive(std::span<const std::uint8_t> bytes, TimeMs nowMs);
    // Everything due at or before nowMs, in line order. Times never go backwards.
    std::vector<Emission> poll(TimeMs nowMs);
    // Same as poll, appending to out (no allocation of a new vector).
    void poll(TimeMs nowMs, std::vector<Emission> &out);
    // When the next emission falls due, or nothing if all is quiet.
    std::optional<TimeMs> nextEventTime() const;

    int cameraCount() const { return static_cast<int>(cameras_.size()); }
    // Camera at address 1..cameraCount().
    const Camera &camera(int address) const { return cameras_.at(address - 1); }
    const ChainConfig &config() const { return config_; }

private:
    void route(const visca::Message &message, TimeMs nowMs);
    void broadcast(const visca::Message &message, TimeMs nowMs);
    void putOnLine(const DueReply &reply);

    ChainConfig config_;
    std::uint64_t order_ = 0;
    std::vector<Camera> cameras_;
    std::vector<DueReply> own_;  // broadcast replies of the chain itself
    std::vector<DueReply> due_;  // scratch for poll
    std::deque<Emission> line_;  // emissions waiting for their time
    TimeMs lineFreeMs_ = 0;      // the line carries a split reply until then
    visca::Framer framer_;
};

}  // namespace sim
