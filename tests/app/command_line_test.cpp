// The application's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// One command line and what it must give; simulate and port1 count only where ok is true.
struct LineCase {
    std::vector<std::string> args;
    bool ok;
    int simulate;
    std::string port1;
};

// The program's name, then `args`.
bool parse(const std::vector<std::string> &args, CommandLine &line, std::string &error) {
    // The first word stands where a real argv has the program's name, so the case's own words
    // begin at index 1.
    std::vector<std::string> words = {"quelvane"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which is complete by now: adding a word after
    // this loop could move the strings and leave the pointers dangling.
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

// A bare --simulate means 3, also when another option follows it, as in --simulate --port
// 1=/dev/x. A number after it is taken as given: 5 passes, while 0 and 8 are refused.
TEST(CommandLine, ParsesOptionsAndRefusesBadOnes) {
    // clang-format off
    const LineCase cases[] = {
        {{},                                  true,  0, ""},
        {{"--simulate"},                      true,  3, ""},
        {{"--simulate", "5"},                 true,  5, ""},
        {{"--simulate", "--port", "1=/dev/x"}, true, 3, "/dev/x"},
        {{"--port", "1=/dev/ttyUSB0"},        true,  0, "/dev/ttyUSB0"},
        {{"--port", "1=udp:10.0.0.5"},        true,  0, "udp:10.0.0.5"},
        {{"--port", "1=tcp:cam.local:5678"},  true,  0, "tcp:cam.local:5678"},
        {{"--simulate", "8"},                 false, 0, ""},
        {{"--simulate", "0"},                 false, 0, ""},
        {{"--port", "=/dev/x"},               false, 0, ""},
        {{"--port", "x=/dev/x"},              false, 0, ""},
        {{"--port"},                          false, 0, ""},
        {{"--bogus"},                         false, 0, ""},
    };
    // clang-format on
    for (const LineCase &c : cases) {
        // Fresh for each case, so a port or number set by one line cannot satisfy the next.
        CommandLine line;
        std::string error;
        bool ok = parse(c.args, line, error);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(ok, c.ok) << shown << " " << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            // After a refusal only the message matters here; the fields of line are not looked at.
            continue;
        }
        EXPECT_EQ(line.simulate, c.simulate) << shown;
        // count() comes first because at() throws for a missing key; a line that names no port 1
        // compares as empty.
        EXPECT_EQ(line.ports.count(1) ? line.ports.at(1) : "", c.port1) << shown;
    }
}

// The upper limit is inclusive: 60000 passes and 60001 does not. Without the option resendMs stays
// 0, a value that cannot be asked for by hand.
TEST(CommandLine, ResendTimeOfNetworkPortsIsMillisecondsFromOneToAMinute) {
    // clang-format off
    const struct { std::vector<std::string> args; bool ok; int resendMs; } cases[] = {
        {{},                          true,  0},
        {{"--resend-ms", "200"},      true,  200},
        {{"--resend-ms", "60000"},    true,  60000},
        {{"--resend-ms", "0"},        false, 0},
        {{"--resend-ms", "60001"},    false, 0},
        {{"--resend-ms", "fast"},     false, 0},
        {{"--resend-ms"},             false, 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        CommandLine line;
        std::string error;
        const bool ok = parse(c.args, line, error);
        const std::string shown = c.args.size() > 1 ? c.args[1] : "(none)";
        EXPECT_EQ(ok, c.ok) << shown << " " << error;
        if (!ok) {
            // Zero, too large, not a number and missing altogether must all give this same text.
            EXPECT_EQ(error, "--resend-ms takes milliseconds from 1 to 60000");
            continue;
        }
        EXPECT_EQ(line.resendMs, c.resendMs) << shown;
    }
}

// A following option is not taken as the store's name, so --results --simulate is refused just
// like --results at the end of the line or with an empty name.
TEST(CommandLine, ResultsNamesTheStoreAndNeedsOne) {
    // clang-format off
    const struct { std::vector<std::string> args; bool ok; std::string results; } cases[] = {
        {{"--results", "/tmp/r.sqlite"},                        true,  "/tmp/r.sqlite"},
        {{"--results", "postgresql://op@rack:5432/quelvane"},  true,  "postgresql://op@rack:5432/quelvane"},
        {{"--results"},                                         false, ""},
        {{"--results", "--simulate"},                           false, ""},
        {{"--results", ""},                                     false, ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        CommandLine line;
        std::string error;
        const bool ok = parse(c.args, line, error);
        EXPECT_EQ(ok, c.ok) << c.args.back() << " " << error;
        // Checked before the result is looked at, so a refused line must also leave results empty.
        EXPECT_EQ(line.results, c.results) << c.args.back();
        if (!ok) {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
