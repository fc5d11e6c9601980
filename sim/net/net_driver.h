// Serves simulated cameras on the network in real time, one camera per endpoint (camera k
// of the configuration is the k-th endpoint, at address 1, with camera k's faults):
//   udp  VISCA over IP: a datagram per message behind the 8-byte header; a reply carries the
//        sequence number of the message it answers (or, ownSequence, a number of its own);
//        the control command 01 resets the numbers and is acknowledged. Faults of a camera on
//        IP: no answer to Address Set, a message refused with 0F 01 (abnormal number).
//   tcp  raw VISCA bytes, one client per endpoint at a time (a new one takes over).
//
// Any number of endpoints may be served (a bench runs 16); faults exist for the first 7.
//
//   sim::NetDriver driver(sim::ChainConfig{.cameras = 2}, {.kind = sim::NetKind::Udp});
//   for (const std::string &name : driver.deviceNames()) ...   // "udp:127.0.0.1:40123"
//   driver.start();   // serves on its own thread until stop() or destruction
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/engine/chain_config.h"
#include "sim/net/net_config.h"
#include "sim/pty/serving_thread.h"

namespace sim {

class NetEndpoint;

class NetDriver {
public:
    // Opens the sockets; throws std::system_error when one cannot be had.
    NetDriver(const ChainConfig &config, const NetConfig &net);
    ~NetDriver();
    NetDriver(const NetDriver &) = delete;
    NetDriver &operator=(const NetDriver &) = delete;

    // The device name a client opens for each camera, in camera order.
    const std::vector<std::string> &deviceNames() const { return names_; }

    void start();
    void stop();
    // One round on the caller's thread: waits up to maxWaitMs for input or a due reply.
    void pump(TimeMs maxWaitMs);

private:
    TimeMs nowMs() const;

    std::vector<std::unique_ptr<NetEndpoint>> endpoints_;
    std::vector<std::string> names_;
    std::chrono::steady_clock::time_point epoch_;
    ServingThread serving_;
};

}  // namespace sim
