// Command-line options of quelvane-sim, parsed without touching the outside world.
//   --cameras N  --ack-ms MS  --done-ms MS  --seed N  --trace  --help  --version
//   --fault K:silent | K:late=MS | K:drop=P | K:wrong=A | K:garbage | K:split
//   --udp [HOST:]PORT | --tcp [HOST:]PORT  --udp-loss P  --udp-reorder P  --tcp-reset N
//   --ip-own-sequence  --ip-no-address-set  --ip-sequence-error N
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/engine/chain_config.h"
#include "sim/net/net_config.h"

namespace sim {

struct SimOptions {
    ChainConfig config;
    NetConfig net;  // kind None: the chain is served on a pseudo-terminal
    bool trace = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the arguments were good
};

// Arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string_view> &args);

// Applies one --fault value ("2:late=200") to the config; returns an error or "".
std::string applyFault(std::string_view text, ChainConfig &config);

// The --help text.
std::string usageText();

}  // namespace sim
