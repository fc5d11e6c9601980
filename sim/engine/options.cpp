// Parsing of quelvane-sim's command line into a chain configuration.
#include "sim/engine/options.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <functional>

namespace sim {
namespace {

// Turns arguments into SimOptions by table lookup: parseOptions tries the flags first, then the
// options that take the next argument as their value. Each table row carries a setter that writes
// straight into the options and, where a value can be bad, returns false. The first failure ends
// parsing with an error text. A --fault value goes on to applyFault, which has its own table of
// kinds and writes to the entry of one camera.
template <typename Number>
bool readNumber(std::string_view text, Number &out) {
    if (text.empty()) return false;
    // from_chars stops at the first character it cannot use, so the end pointer is compared as
    // well: "12x" reads 12 but is refused. A number too large for the type fails through ec.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool readProbability(std::string_view text, double &out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy. The
    // range test also refuses NaN, since both comparisons are false for it.
    const std::string copy(text);
    char *end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && out >= 0.0 && out <= 1.0;
}

using FaultSetter = std::function<bool(std::string_view value, CameraFault &fault)>;

// takesValue says whether "=" must be present; applyFault checks that before it calls set. A
// setter returns false for a bad value.
struct FaultKind {
    std::string_view name;
    bool takesValue;
    FaultSetter set;
};

// The kinds without a value assign true and return that same true, so their setters cannot fail.
const std::array<FaultKind, 6> kFaultKinds = {{
    {"silent", false, [](std::string_view, CameraFault &f) { return f.silent = true; }},
    {"late", true,
     [](std::string_view v, CameraFault &f) { return readNumber(v, f.lateMs) && f.lateMs >= 0; }},
    {"drop", true,
     [](std::string_view v, CameraFault &f) { return readProbability(v, f.dropProbability); }},
    {"wrong", true,
     [](std::string_view v, CameraFault &f) {
         // The number is stored before its range is tested, as in the option setters below, so a
         // config is usable only when the setter returned true.
         return readNumber(v, f.wrongAddress) && f.wrongAddress >= 1 &&
                f.wrongAddress <= kMaxCameras;
     }},
    {"garbage", false, [](std::string_view, CameraFault &f) { return f.garbage = true; }},
    {"split", false, [](std::string_view, CameraFault &f) { return f.split = true; }},
}};

// "[HOST:]PORT" of --udp and --tcp; the host is an IPv4 address (loopback by default).
bool readEndpoint(std::string_view text, NetKind kind, SimOptions &o) {
    const auto colon = text.rfind(':');
    // Without a colon the host stays as it was, so "5000" changes only the port. ":5000" sets an
    // empty host, which the test below refuses.
    if (colon != std::string_view::npos) o.net.host = std::string(text.substr(0, colon));
    const std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    unsigned value = 0;
    // The limit is tested on the wider type: cast to 16 bits first, 65536 would pass as port 0.
    // Port 0 itself is accepted.
    if (!readNumber(port, value) || value > 65535 || o.net.host.empty()) return false;
    // There is one kind and one port, so when both --udp and --tcp are given, the later one wins.
    o.net.kind = kind;
    o.net.port = static_cast<std::uint16_t>(value);
    return true;
}

// set gets the argument after the name and returns false to refuse it, which makes parseOptions
// stop.
struct ValueOption {
    std::string_view name;
    std::function<bool(std::string_view value, SimOptions &options)> set;
};

// The setter of --fault reports only success or failure; parseOptions fetches the message
// separately.
const std::array<ValueOption, 11> kValueOptions = {{
    {"--cameras",
     [](std::string_view v, SimOptions &o) {
         return readNumber(v, o.config.cameras) && o.config.cameras >= 1 &&
                o.config.cameras <= kMaxCameras;
     }},
    {"--ack-ms",
     [](std::string_view v, SimOptions &o) {
         return readNumber(v, o.config.ackDelayMs) && o.config.ackDelayMs >= 0;
     }},
    {"--done-ms",
     [](std::string_view v, SimOptions &o) {
         return readNumber(v, o.config.completionMs) && o.config.completionMs >= 0;
     }},
    {"--seed", [](std::string_view v, SimOptions &o) { return readNumber(v, o.config.seed); }},
    {"--fault", [](std::string_view v, SimOptions &o) { return applyFault(v, o.config).empty(); }},
    {"--udp", [](std::string_view v, SimOptions &o) { return readEndpoint(v, NetKind::Udp, o); }},
    {"--tcp", [](std::string_view v, SimOptions &o) { return readEndpoint(v, NetKind::Tcp, o); }},
    {"--udp-loss",
     [](std::string_view v, SimOptions &o) { return readProbability(v, o.net.lossProbability); }},
    {"--udp-reorder", [](std::string_view v,
                         SimOptions &o) { return readProbability(v, o.net.reorderProbability); }},
    {"--tcp-reset",
     [](std::string_view v, SimOptions &o) {
         return readNumber(v, o.net.resetEvery) && o.net.resetEvery >= 1;
     }},
    {"--ip-sequence-error",
     [](std::string_view v, SimOptions &o) {
         return readNumber(v, o.net.sequenceErrorAt) && o.net.sequenceErrorAt >= 1;
     }},
}};

// These options take no value and cannot fail, so set returns nothing.
struct FlagOption {
    std::string_view name;
    void (*set)(SimOptions &options);
};

// clang-format off
const FlagOption kFlagOptions[] = {
    {"--help",              [](SimOptions &o) { o.help = true; }},
    {"-h",                  [](SimOptions &o) { o.help = true; }},
    {"--version",           [](SimOptions &o) { o.version = true; }},
    {"--trace",             [](SimOptions &o) { o.trace = true; }},
    {"--ip-own-sequence",   [](SimOptions &o) { o.net.ownSequence = true; }},
    {"--ip-no-address-set", [](SimOptions &o) { o.net.noAddressSet = true; }},
};
// clang-format on

const FlagOption *findFlag(std::string_view arg) {
    // Only the whole name matches. A null result is no error yet: parseOptions goes on to the
    // options with values.
    for (const FlagOption &flag : kFlagOptions)
        if (flag.name == arg) return &flag;
    return nullptr;
}

}  // namespace

// Traced for "3:late=200": the address is 3, the rest "late=200" splits into the name "late" and
// the value "200", and 200 is written to lateMs of faults[2].
std::string applyFault(std::string_view text, ChainConfig &config) {
    const auto colon = text.find(':');
    int address = 0;
    // The address is held against kMaxCameras, not config.cameras, so --fault may stand before
    // --cameras and may name a camera the chain will not have.
    if (colon == std::string_view::npos || !readNumber(text.substr(0, colon), address) ||
        address < 1 || address > kMaxCameras) {
        return "fault '" + std::string(text) + "' must start with a camera address 1..7 and ':'";
    }
    const std::string_view rest = text.substr(colon + 1);
    const auto equals = rest.find('=');
    // Without "=", equals is npos and substr takes the whole rest, as for "silent".
    const std::string_view name = rest.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : rest.substr(equals + 1);
    for (const FaultKind &kind : kFaultKinds) {
        if (kind.name != name) continue;
        // Both "silent=1" and "drop" fail here without a call to set. "drop=" has its "=" and
        // reaches the setter, which refuses the empty value.
        if (kind.takesValue != (equals != std::string_view::npos) ||
            !kind.set(value, config.faults[address - 1])) {
            return "fault '" + std::string(text) + "' has a missing or bad value";
        }
        return "";
    }
    return "unknown fault '" + std::string(name) + "'";
}

// When error is set, options may be half filled, with the refused value among them, so callers
// must look at error first. A --help does not end the loop: an unknown argument after it is still
// an error.
ParsedOptions parseOptions(const std::vector<std::string_view> &args) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (const FlagOption *flag = findFlag(arg)) {
            flag->set(parsed.options);
            continue;
        }
        const ValueOption *option = nullptr;
        for (const ValueOption &candidate : kValueOptions) {
            if (candidate.name == arg) option = &candidate;
        }
        if (option == nullptr) {
            parsed.error = "unknown argument '" + std::string(arg) + "'";
            return parsed;
        }
        // The bounds test comes first and guards args[i + 1]. The next argument is taken as the
        // value whatever it looks like, so "--seed --trace" reports a bad value '--trace'.
        if (i + 1 >= args.size() || !option->set(args[i + 1], parsed.options)) {
            const std::string value = i + 1 < args.size() ? std::string(args[i + 1]) : "";
            parsed.error = "bad value '" + value + "' for " + std::string(arg);
            if (arg == "--fault" && i + 1 < args.size()) {
                // applyFault runs again, on a throwaway config, to get its more precise message.
                // Its result depends on the text alone, so it fails the same way. A missing value
                // keeps the general message.
                ChainConfig scratch;
                parsed.error = applyFault(args[i + 1], scratch);
            }
            return parsed;
        }
        // Steps over the value just used; the loop's own increment then moves to the next option.
        ++i;
    }
    return parsed;
}

// This text is written by hand, not built from the tables, and repeats defaults from ChainConfig
// such as 5 and 50, so a change there has to be made here too.
std::string usageText() {
    return R"(Usage: quelvane-sim [options]

Simulates a chain of VISCA PTZ cameras on a pseudo-terminal. Prints the device path
to connect to on the first line, then serves until interrupted (SIGINT/SIGTERM).

Options:
  --cameras N        cameras in the chain, 1..7 (default 1); addresses 1..N
  --ack-ms MS        delay from a command to its acknowledge y0 4z FF (default 5)
  --done-ms MS       time from acknowledge to completion y0 5z FF (default 50);
                     pan-tilt moves take time in proportion to distance and speed
  --seed N           seed of the random faults, so a run can be replayed (default 1)
  --fault K:KIND     give camera K (1..7) a fault; may be repeated. KIND is one of
                       silent       never answers
                       late=MS      acknowledges MS milliseconds late
                       drop=P       drops each acknowledge with probability P (0..1)
                       wrong=A      replies with the header of address A
                       garbage      sends a few stray bytes before every reply
                       split        writes every reply one byte at a time
  --udp [HOST:]PORT  serve the cameras on the network instead, with VISCA over IP:
                     camera K (1..N) at address 1 of udp:HOST:PORT+K-1 (HOST an IPv4
                     address, default 127.0.0.1; PORT 0: ports the system picks).
                     Prints one device name per camera, then serves
  --tcp [HOST:]PORT  the same with raw VISCA bytes over TCP (tcp:HOST:PORT+K-1)
  --udp-loss P       udp: lose each datagram, in or out, with probability P (0..1)
  --udp-reorder P    udp: hold a reply back with probability P; it goes after the next
  --tcp-reset N      tcp: cut the reply to every Nth message by resetting the connection
  --ip-own-sequence  udp: number the replies with the camera's own counter, not with the
                     number of the message they answer
  --ip-no-address-set
                     udp: give no answer to Address Set (88 30 ...), as cameras on IP do
  --ip-sequence-error N
                     udp: refuse the Nth message with 0F 01 (abnormal sequence number),
                     and every message after it until the numbers are reset
  --trace            print every message received and sent, with a time stamp in ms
                     (on the pseudo-terminal only)
                     and what it means ("Power inquiry", "Power: on")
  --help             show this text
  --version          print the version and exit

Example: quelvane-sim --cameras 3 --fault 2:silent --fault 3:late=200
         quelvane-sim --cameras 2 --udp 52381 --udp-loss 0.1
)";
}

}  // namespace sim
