/*
 * Holds at most one simulated chain for the whole program and points port 1 at its device once it
 * runs.
 */
#include "app/simulation.h"

#include <memory>
#include <stdexcept>

#include "platform/rs232.h"
#include "sim/pty/pty_driver.h"

namespace {
std::unique_ptr<sim::PtyDriver> chain;
}

std::string startSimulatedChain(int cameras, std::string &error) {
    sim::ChainConfig config;
    config.cameras = cameras;
    return startSimulatedChain(config, error);
}

std::string startSimulatedChain(const sim::ChainConfig &config, std::string &error) {
    try {
        chain = std::make_unique<sim::PtyDriver>(config);
        chain->start();
    } catch (const std::exception &e) {
        error = e.what();
        // If start() threw, chain already holds the new driver, so it is dropped here.
        chain.reset();
        return {};
    }
    // Reached only after a successful start, so a failure leaves the mapping of port 1 alone.
    platform::mapPortToDevice(1, chain->devicePath());
    return chain->devicePath();
}

void stopSimulatedChain() { chain.reset(); }
