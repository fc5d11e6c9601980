#include "cli/line_source.h"

#include <exception>
#include <iostream>

#include "platform/transport.h"
#include "sim/pty/pty_driver.h"

namespace cli {

LineSource::LineSource() = default;

LineSource::~LineSource() {
    line_.reset();  // the line closes before the chain behind it stops
    if (simulator_) simulator_->stop();
}

bool LineSource::open(const Args &args, std::string &error) {
    std::string device = args.port;
    if (args.simulate > 0) {
        try {
            simulator_ = std::make_unique<sim::PtyDriver>(args.chain);
            simulator_->start();
        } catch (const std::exception &e) {
            error = std::string("the simulated chain could not start: ") + e.what();
            return false;
        }
        device = simulator_->devicePath();
    }
    auto transport = platform::makeTransport(device);
    // What a network link has to say (bad datagrams, resends) goes beside the results.
    transport->onNotice = [](const std::string &text) {
        std::cerr << "quelvane-cli: " << text << std::endl;
    };
    line_ = std::make_unique<station::LineSession>(std::move(transport));
    platform::LineSettings settings;
    settings.device = device;
    settings.baudRate = args.baud;
    settings.replyTimeoutMs = args.resendMs;
    std::string why;
    if (line_->open(settings, why)) return true;
    error = "cannot open " + device + ": " + why;
    return false;
}

}  // namespace cli
