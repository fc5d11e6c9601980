// The command line of quelvane-cli's subcommands, read without touching the outside world.
//   quelvane-cli SUBCOMMAND [--port DEVICE... | --simulate N [--fault K:KIND]...] [--baud N]
//                [--timeout MS] [--resend-ms MS] [--camera N] [--all] [--list] [--json]
//                [--out FILE] [--golden FILE] [--snapshot FILE] [--junit FILE] [--csv FILE]
//                [--duration 72h | --cycles N] [--results DB] [--loops N] [--virtual-time]
//                [--fail-error on|off] [--max-timeouts N] [--fail-wrong on|off] [ARG...]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/engine/chain_config.h"

namespace cli {

// The exit statuses every subcommand keeps.
inline constexpr int kSuccess = 0;   // done, and the unit did what was asked
inline constexpr int kVerdict = 1;   // done, and the unit failed: error reply, no answer
inline constexpr int kCannotDo = 2;  // bad usage or input, port or file problems, stopped

inline constexpr int kDefaultTimeoutMs = 1000;

struct Args {
    std::string port;        // a device path, or udp:HOST[:PORT] / tcp:HOST:PORT
    // Further devices, when --port is given again (a run-in over several links).
    std::vector<std::string> morePorts;
    int simulate = 0;        // cameras of the in-process chain; 0: use --port
    sim::ChainConfig chain;  // the in-process chain's settings and faults
    long baud = 9600;
    int timeoutMs = kDefaultTimeoutMs;
    int resendMs = 300;           // network links: a message unanswered this long is sent once more
    int camera = 0;               // 0: not given
    std::string out;              // the snapshot file to write
    std::string golden;           // the golden snapshot file
    std::string snapshot;         // a saved snapshot to compare instead of the live camera
    std::string junit;            // the comparison's test report (JUnit XML) to write
    std::string csv;              // a run's CSV table to write
    std::string results;          // the results store: an SQLite file or postgresql://...
    std::int64_t durationUs = 0;  // a run-in's length on its clock; 0: not given
    std::int64_t cycles = 0;      // a run-in's cycles; 0: not given
    int loops = 1;                // a project run's passes; 0: until interrupted
    bool virtualTime = false;     // with --simulate: waits on a virtual clock
    // A run-in's verdict rules, as the window sets them by default.
    bool failError = true;
    int maxTimeouts = 0;
    bool failWrong = true;
    bool all = false;
    bool list = false;
    bool json = false;
    bool help = false;
    std::vector<std::string> rest;  // arguments that are not options
};

struct Parsed {
    Args args;
    std::string error;  // empty when the arguments were good
};

// Arguments after the subcommand's name.
Parsed parseArgs(const std::vector<std::string_view> &args);

// "" when the arguments name exactly one line (--port or --simulate), else why not; with
// `several`, --port may be given more than once.
std::string lineProblem(const Args &args, bool several = false);
// The devices the arguments name, --port's in the order given; empty with --simulate.
std::vector<std::string> portsOf(const Args &args);

}  // namespace cli
