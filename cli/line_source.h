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
