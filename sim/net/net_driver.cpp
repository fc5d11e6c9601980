// The real-time loop over every endpoint's sockets and a wake-up pipe, with the earliest
// due reply as the time-out (as the pseudo-terminal driver does for one line).
#include "sim/net/net_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "sim/net/net_endpoint.h"

namespace sim {

// Runs one endpoint per camera from a single loop. The constructor moves camera k's faults to slot
// 0 of that endpoint's own configuration and records the name a client opens. Each round of pump()
// sends what is due, sleeps until input or the nearest due time, then reads and sends again. Times
// are milliseconds since epoch_, one clock for all endpoints.
NetDriver::NetDriver(const ChainConfig &config, const NetConfig &net)
    : epoch_(std::chrono::steady_clock::now()) {
    for (int k = 0; k < config.cameras; ++k) {
        ChainConfig camera = config;
        camera.faults = {};
        // Fault slots exist only below kMaxCameras; a camera past them runs with none.
        if (k < kMaxCameras) camera.faults[0] = config.faults[static_cast<std::size_t>(k)];
        const auto port = static_cast<std::uint16_t>(net.port == 0 ? 0 : net.port + k);
        endpoints_.push_back(std::make_unique<NetEndpoint>(camera, net, port));
        names_.push_back(endpoints_.back()->deviceName());
    }
}

NetDriver::~NetDriver() {
    stop();
}

TimeMs NetDriver::nowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch_)
        .count();
}

void NetDriver::start() {
    serving_.start([this] { pump(1000); });
}

void NetDriver::stop() {
    serving_.stop();
}

void NetDriver::pump(TimeMs maxWaitMs) {
    TimeMs waitMs = maxWaitMs;
    for (const auto &e : endpoints_) {
        e->emitDue(nowMs());
        // The nearest event shortens the wait: with 1000 allowed and events 40 and 15 ms away, it
        // becomes 15.
        if (const auto next = e->nextEventTime()) waitMs = std::min(waitMs, *next - nowMs());
    }
    std::vector<int> descriptors;
    for (const auto &e : endpoints_)
        e->descriptors(descriptors);
    std::vector<pollfd> fds;
    for (int fd : descriptors)
        fds.push_back({fd, POLLIN, 0});
    fds.push_back({serving_.wakeFd(), POLLIN, 0});
    // An overdue event makes the wait negative, which ppoll would reject.
    const double clamped = std::max(0.0, waitMs);
    const timespec timeout{static_cast<time_t>(clamped / 1000),
                           static_cast<long>(std::fmod(clamped, 1000.0) * 1e6)};
    // Ready descriptors are not matched to endpoints: all of them try to read, which cannot block
    // because their sockets are non-blocking.
    if (ppoll(fds.data(), fds.size(), &timeout, nullptr) > 0) {
        for (const auto &e : endpoints_)
            e->readable(nowMs());
    }
    for (const auto &e : endpoints_)
        e->emitDue(nowMs());
}

}  // namespace sim
