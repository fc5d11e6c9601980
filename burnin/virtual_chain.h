// The built-in camera chain in virtual time, for rehearsing and testing long runs: the
// simulated cameras sit on an in-process line mapped to a port, the run-in's clock is a
// virtual one, and what the cameras send falls due on that clock. The run-in timer is
// stood in for by ticks on the same clock, one a second as the timer control gives them;
// a tick that falls due inside a tick's waits arrives at the next event processing there,
// as the timer's would.
//
//   burnin::VirtualChain chain(config, 1);   // port 1
//   ... open the port, start a run ...
//   chain.runTicks([] { return burnin::activeRun() == nullptr; });
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "burnin/run_clock.h"
#include "sim/engine/chain.h"

namespace platform {
class InProcessLine;
}

namespace burnin {

class VirtualChain {
public:
    VirtualChain(const sim::ChainConfig &config, int port);
    ~VirtualChain();  // the real clock again
    VirtualChain(const VirtualChain &) = delete;
    VirtualChain &operator=(const VirtualChain &) = delete;

    VirtualClock &clock() { return clock_; }
    const sim::Chain &chain() const { return *chain_; }
    // Ticks of the run-in timer, one each second of the clock, until `done` holds after a
    // tick (or `maxTicks` ticks were given).
    void runTicks(const std::function<bool()> &done, std::int64_t maxTicks = INT64_MAX);
    std::int64_t ticks() const { return ticks_; }

private:
    void deliverDue(std::int64_t toUs);

    VirtualClock clock_;
    std::unique_ptr<sim::Chain> chain_;
    std::shared_ptr<platform::InProcessLine> line_;
    std::vector<sim::Emission> due_;
    std::int64_t nextTickUs_ = 0;
    std::int64_t ticks_ = 0;
};

}  // namespace burnin
