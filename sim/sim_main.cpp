// quelvane-sim: serves a simulated VISCA camera chain on a pseudo-terminal, or its cameras
// on the network (--udp, --tcp), one endpoint each.
// Prints the device path (or one device name per camera) first, then serves until SIGINT
// or SIGTERM.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "sim/engine/options.h"
#include "sim/net/net_driver.h"
#include "sim/pty/pty_driver.h"
#include "sim/sim_version.h"

namespace {

constexpr int kBadArguments = 2;
// A signal handler may write this type safely, and volatile makes the serving loops read it afresh
// in each round.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

void printTrace(const sim::TraceEvent &event) {
    std::printf("%10.3f %s", event.timeMs, event.sent ? "<-" : "->");
    for (std::uint8_t byte : event.bytes)
        std::printf(" %02X", byte);
    if (!event.decoded.empty()) std::printf("   %s", event.decoded.c_str());
    std::printf("\n");
    // Flushed per event, so the trace can be followed live when stdout is a pipe or a file.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const sim::ParsedOptions parsed = sim::parseOptions(args);
    // An error wins over both flags below, and --version wins over --help when both are given.
    if (!parsed.error.empty()) {
        std::cerr << sim::simulatorName() << ": " << parsed.error << "\n"
                  << "Try '" << sim::simulatorName() << " --help'.\n";
        return kBadArguments;
    }
    if (parsed.options.version) {
        std::cout << sim::simulatorName() << " " << sim::simulatorVersion() << "\n";
        return 0;
    }
    if (parsed.options.help) {
        std::cout << sim::usageText();
        return 0;
    }
    // Installed before a driver is made, so from here on a signal ends the loop and lets the
    // driver's destructor run instead of killing the process.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        if (parsed.options.net.kind != sim::NetKind::None) {
            sim::NetDriver driver(parsed.options.config, parsed.options.net);
            for (const std::string &name : driver.deviceNames())
                std::cout << name << "\n";
            // A program reading this through a pipe needs the names before it can connect, and the
            // loop below prints nothing that would flush them.
            std::cout << std::flush;
            while (stopRequested == 0)
                driver.pump(100);
            return 0;
        }
        sim::PtyDriver driver(parsed.options.config);
        if (parsed.options.trace) driver.setTrace(printTrace);
        std::cout << driver.devicePath() << std::endl;
        // The flag is looked at between rounds, and a round waits up to 100 ms for input, so a
        // signal can take about that long to end the program.
        while (stopRequested == 0)
            driver.pump(100);
    } catch (const std::system_error &error) {
        std::cerr << sim::simulatorName() << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
