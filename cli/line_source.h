// The line a subcommand works on: a device opened directly by its path, or the in-process
// simulated chain served on a pseudo-terminal of its own.
#pragma once

#include <memory>
#include <string>

#include "cli/cli_args.h"
#include "station/line_session.h"

namespace sim {
class PtyDriver;
}

namespace cli {

// The device the arguments name: --port's, or the simulated chain's pseudo-terminal, started
// here into `simulator`; false and `error` when the chain could not start.
bool deviceOf(const Args &args, std::unique_ptr<sim::PtyDriver> &simulator, std::string &device,
              std::string &error);
// A transport for the device that tells what a network link has to say on stderr, and the
// line settings the arguments give.
std::unique_ptr<platform::Transport> noticingTransport(const std::string &device);
platform::LineSettings lineSettings(const Args &args, const std::string &device);
// "cannot open DEVICE: why"
std::string openError(const std::string &device, const std::string &why);

class LineSource {
public:
    LineSource();
    ~LineSource();

    // Opens what the arguments name; on failure `error` is the one line to show.
    bool open(const Args &args, std::string &error);
    station::LineSession &line() { return *line_; }

private:
    std::unique_ptr<sim::PtyDriver> simulator_;
    std::unique_ptr<station::LineSession> line_;
};

}  // namespace cli
