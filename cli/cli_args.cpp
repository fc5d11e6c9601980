/*
 * Turns a subcommand's arguments into an Args record. parseArgs walks the arguments once and looks
 * each up first in a table of flags, then in a table of options that take a value; other words
 * that do not start with two dashes are kept, in order, in rest. It stops at the first bad
 * argument and reports it in Parsed::error instead of printing. lineProblem is a separate check on
 * the finished record, and portsOf gives it the list of devices to compare.
 */
#include "cli/cli_args.h"

#include <array>
#include <charconv>
#include <functional>

#include "sim/engine/options.h"

namespace cli {
namespace {

// Accepts text only when the whole of it is a number from low to high: from_chars stops at the
// first character it cannot use, so "12x" fails because the stop is not at the end. A number out
// of range has already been written to out, so out must not be used after a false return. The
// bounds must have out's own type or Number cannot be deduced, hence int64_t{1} and 1L in the
// table below.
template <typename Number>
bool readNumber(std::string_view text, Number &out, Number low, Number high) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size() &&
           out >= low && out <= high;
}

struct Flag {
    std::string_view name;
    bool Args::*field;
};

// A further switch needs a bool in Args and a row here; parseArgs sets the field through the
// member pointer.
const std::array<Flag, 5> kFlags = {{
    {"--virtual-time", &Args::virtualTime},
    {"--all", &Args::all},
    {"--list", &Args::list},
    {"--json", &Args::json},
    {"--help", &Args::help},
}};

struct ValueOption {
    std::string_view name;
    std::function<bool(std::string_view value, Args &args)> set;
};

// An option naming a file: any text but the empty one.
template <std::string Args::*field>
bool setPath(std::string_view value, Args &args) {
    args.*field = std::string(value);
    return !value.empty();
}

// "on" or "off".
template <bool Args::*field>
bool setSwitch(std::string_view value, Args &args) {
    // Any word but "on" stores false; the return value then tells "off" from a bad word.
    args.*field = value == "on";
    return value == "on" || value == "off";
}

// "72h", "30m", "10d", "90s": a whole number and its unit.
bool setDuration(std::string_view value, Args &args) {
    struct Unit {
        std::string_view suffix;
        std::int64_t us;
    };
    constexpr Unit kUnits[] = {
        {"s", 1'000'000}, {"m", 60'000'000}, {"h", 3'600'000'000}, {"d", 86'400'000'000}};
    // The suffixes are different single letters, so at most one fits. "10ms" ends in "s" but
    // leaves "10m", which is no whole number and is refused.
    for (const Unit &unit : kUnits) {
        if (!value.ends_with(unit.suffix)) continue;
        std::int64_t amount = 0;
        // The upper bound, 366 * 86,400 = 31,622,400, applies to the amount whatever its unit;
        // even in days that is about 2.7e18 microseconds, which an int64_t holds. Zero is refused
        // because durationUs 0 means not given.
        if (!readNumber(value.substr(0, value.size() - unit.suffix.size()), amount, std::int64_t{1},
                        std::int64_t{366} * 86'400))
            return false;
        args.durationUs = amount * unit.us;
        return true;
    }
    return false;
}

const std::array<ValueOption, 20> kValueOptions = {{
    {"--out", setPath<&Args::out>},
    {"--csv", setPath<&Args::csv>},
    {"--results", setPath<&Args::results>},
    {"--duration", setDuration},
    {"--cycles",
     [](std::string_view v, Args &a) {
         return readNumber(v, a.cycles, std::int64_t{1}, std::int64_t{1'000'000'000});
     }},
    {"--loops", [](std::string_view v, Args &a) { return readNumber(v, a.loops, 0, 1'000'000); }},
    {"--fail-error", setSwitch<&Args::failError>},
    {"--fail-wrong", setSwitch<&Args::failWrong>},
    {"--max-timeouts",
     [](std::string_view v, Args &a) { return readNumber(v, a.maxTimeouts, 0, 1000); }},
    {"--junit", setPath<&Args::junit>},
    {"--golden", setPath<&Args::golden>},
    {"--snapshot", setPath<&Args::snapshot>},
    {"--port",
     [](std::string_view v, Args &a) {
         // An empty port field means --port was not given, so an empty device name is refused. The
         // first --port fills port, and each later one adds an element to morePorts.
         if (v.empty()) return false;
         (a.port.empty() ? a.port : a.morePorts.emplace_back()) = std::string(v);
         return true;
     }},
    {"--simulate",
     [](std::string_view v, Args &a) {
         if (!readNumber(v, a.simulate, 1, sim::kMaxCameras)) return false;
         a.chain.cameras = a.simulate;
         return true;
     }},
    {"--fault", [](std::string_view v, Args &a) { return sim::applyFault(v, a.chain).empty(); }},
    {"--baud", [](std::string_view v, Args &a) { return readNumber(v, a.baud, 1L, 4000000L); }},
    {"--timeout",
     [](std::string_view v, Args &a) { return readNumber(v, a.timeoutMs, 1, 3600 * 1000); }},
    {"--camera",
     [](std::string_view v, Args &a) { return readNumber(v, a.camera, 1, sim::kMaxCameras); }},
    {"--resend-ms",
     [](std::string_view v, Args &a) { return readNumber(v, a.resendMs, 1, 60 * 1000); }},
}};

}  // namespace

Parsed parseArgs(const std::vector<std::string_view> &args) {
    Parsed parsed;
    bool faultGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        bool matched = arg == "-h";
        parsed.args.help = parsed.args.help || matched;
        for (const Flag &flag : kFlags) {
            if (flag.name != arg) continue;
            parsed.args.*flag.field = true;
            matched = true;
        }
        if (matched) continue;
        const ValueOption *option = nullptr;
        for (const ValueOption &candidate : kValueOptions)
            if (candidate.name == arg) option = &candidate;
        if (option == nullptr) {
            // A single dash does not mark an option, apart from -h, so "-5" lands in rest.
            if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
                parsed.error = "unknown option '" + std::string(arg) + "'";
                return parsed;
            }
            parsed.args.rest.emplace_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            parsed.error = std::string(arg) + " needs a value";
            return parsed;
        }
        // The value is taken as it stands, even when it looks like an option: "--out --json" names
        // a file "--json" and leaves json false.
        const std::string_view value = args[++i];
        if (!option->set(value, parsed.args)) {
            // A setter only says yes or no, so for a fault applyFault is called again to get its
            // message.
            parsed.error = arg == "--fault"
                               ? sim::applyFault(value, parsed.args.chain)
                               : "bad value '" + std::string(value) + "' for " + std::string(arg);
            return parsed;
        }
        faultGiven = faultGiven || arg == "--fault";
    }
    // Checked after the loop so that --fault and --virtual-time may come before --simulate.
    if (faultGiven && parsed.args.simulate == 0) parsed.error = "--fault needs --simulate N";
    if (parsed.args.virtualTime && parsed.args.simulate == 0)
        parsed.error = "--virtual-time needs --simulate N";
    return parsed;
}

std::string lineProblem(const Args &args, bool several) {
    if (!args.port.empty() && args.simulate > 0) return "give --port or --simulate, not both";
    if (args.port.empty() && args.simulate == 0) return "give --port DEVICE or --simulate N";
    if (!several && !args.morePorts.empty()) return "give --port once";
    const std::vector<std::string> ports = portsOf(args);
    // Each device is compared, as text, with those before it, so a pair is looked at once.
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ports[i] == ports[j]) return "--port " + ports[i] + " is given twice";
    return "";
}

std::vector<std::string> portsOf(const Args &args) {
    std::vector<std::string> ports;
    if (args.port.empty()) return ports;
    ports.push_back(args.port);
    ports.insert(ports.end(), args.morePorts.begin(), args.morePorts.end());
    return ports;
}

}  // namespace cli
