/*
 * Turns the arguments into an open session: deviceOf picks the path, starting the simulated chain
 * if asked, noticingTransport builds the transport, and LineSource::open joins them with the line
 * settings. LineSource owns both chain and session. Its line() dereferences the session, so open
 * must have succeeded first.
 */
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

bool deviceOf(const Args &args, std::unique_ptr<sim::PtyDriver> &simulator, std::string &device,
              std::string &error) {
    device = args.port;
    if (args.simulate == 0) return true;
    // A failed start arrives as an exception and leaves here as false with a message, the form
    // LineSource::open hands on to its caller.
    try {
        simulator = std::make_unique<sim::PtyDriver>(args.chain);
        simulator->start();
    } catch (const std::exception &e) {
        error = std::string("the simulated chain could not start: ") + e.what();
        return false;
    }
    // Replaces the port set above, since the pseudo-terminal's path is read only after start().
    device = simulator->devicePath();
    return true;
}

std::unique_ptr<platform::Transport> noticingTransport(const std::string &device) {
    auto transport = platform::makeTransport(device);
    // What a network link has to say (bad datagrams, resends) goes beside the results.
    transport->onNotice = [](const std::string &text) {
        std::cerr << "quelvane-cli: " << text << std::endl;
    };
    return transport;
}

platform::LineSettings lineSettings(const Args &args, const std::string &device) {
    platform::LineSettings settings;
    settings.device = device;
    settings.baudRate = args.baud;
    // The line's own reply timeout comes from resendMs; timeoutMs is a separate value that
    // askOnLine passes with the inquiries.
    settings.replyTimeoutMs = args.resendMs;
    return settings;
}

std::string openError(const std::string &device, const std::string &why) {
    return "cannot open " + device + ": " + why;
}

bool LineSource::open(const Args &args, std::string &error) {
    std::string device;
    if (!deviceOf(args, simulator_, device, error)) return false;
    line_ = std::make_unique<station::LineSession>(noticingTransport(device));
    std::string why;
    if (line_->open(lineSettings(args, device), why)) return true;
    error = openError(device, why);
    return false;
}

}  // namespace cli
