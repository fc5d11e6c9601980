// The built-in camera chain: `quelvane --simulate N` serves N simulated cameras on a
// pseudo-terminal and maps port 1 to it, so the tool works with no hardware.
#pragma once
#include <string>

#include "sim/engine/chain_config.h"

// Starts the chain; returns its device path, or an empty string (with `error` set) when
// no pseudo-terminal could be had.
std::string startSimulatedChain(int cameras, std::string &error);
std::string startSimulatedChain(const sim::ChainConfig &config, std::string &error);
void stopSimulatedChain();
