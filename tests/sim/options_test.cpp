// quelvane-sim's command line: good arguments fill the configuration, bad ones explain.
#include "sim/engine/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sim {
namespace {

// The returned views point into store, so the caller must keep it alive and unchanged while they
// are in use. It should also start empty, since earlier words would be returned as well.
std::vector<std::string_view> words(const std::string &line, std::vector<std::string> &store) {
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        store.push_back(word);
    // The views are made after the last push_back, because a growing vector moves its strings and
    // would leave earlier views dangling.
    return {store.begin(), store.end()};
}

// A row pairs a command line with a predicate, so it tests just the fields it is about and need
// not spell out the whole configuration.
struct GoodCase {
    const char *line;
    std::function<bool(const SimOptions &)> holds;
};

const GoodCase kGood[] = {
    {"",
     [](const SimOptions &o) {
         return o.config.cameras == 1 && !o.trace && !o.help && !o.version;
     }},
    {"--cameras 7", [](const SimOptions &o) { return o.config.cameras == 7; }},
    {"--ack-ms 0 --done-ms 12.5",
     [](const SimOptions &o) { return o.config.ackDelayMs == 0 && o.config.completionMs == 12.5; }},
    {"--seed 4242", [](const SimOptions &o) { return o.config.seed == 4242u; }},
    {"--trace", [](const SimOptions &o) { return o.trace; }},
    {"--help", [](const SimOptions &o) { return o.help; }},
    {"--version", [](const SimOptions &o) { return o.version && !o.help; }},
    {"--fault 2:silent", [](const SimOptions &o) { return o.config.faults[1].silent; }},
    {"--fault 3:late=200", [](const SimOptions &o) { return o.config.faults[2].lateMs == 200; }},
    {"--fault 1:drop=0.5",
     [](const SimOptions &o) { return o.config.faults[0].dropProbability == 0.5; }},
    {"--fault 2:wrong=1", [](const SimOptions &o) { return o.config.faults[1].wrongAddress == 1; }},
    {"--fault 1:garbage", [](const SimOptions &o) { return o.config.faults[0].garbage; }},
    {"--fault 7:split", [](const SimOptions &o) { return o.config.faults[6].split; }},
    {"--udp 52381",
     [](const SimOptions &o) {
         return o.net.kind == NetKind::Udp && o.net.port == 52381 && o.net.host == "127.0.0.1";
     }},
    {"--tcp 127.0.0.2:5678",
     [](const SimOptions &o) {
         return o.net.kind == NetKind::Tcp && o.net.port == 5678 && o.net.host == "127.0.0.2";
     }},
    {"--udp 0 --udp-loss 0.25 --udp-reorder 0.5",
     [](const SimOptions &o) {
         return o.net.port == 0 && o.net.lossProbability == 0.25 && o.net.reorderProbability == 0.5;
     }},
    {"--tcp 0 --tcp-reset 3", [](const SimOptions &o) { return o.net.resetEvery == 3; }},
    {"--udp 0 --ip-own-sequence --ip-no-address-set --ip-sequence-error 4",
     [](const SimOptions &o) {
         return o.net.ownSequence && o.net.noAddressSet && o.net.sequenceErrorAt == 4;
     }},
    {"--udp 0",
     [](const SimOptions &o) {
         return !o.net.ownSequence && !o.net.noAddressSet && o.net.sequenceErrorAt == 0;
     }},
    {"", [](const SimOptions &o) { return o.net.kind == NetKind::None; }},
    {"--fault 1:split --fault 1:late=5",
     [](const SimOptions &o) {
         return o.config.faults[0].split && o.config.faults[0].lateMs == 5;
     }},
};

TEST(SimOptions, GoodArgumentsFillConfig) {
    for (const GoodCase &c : kGood) {
        // Declared inside the loop so that words from the previous row are not parsed again, and
        // before the parse so that the views stay valid.
        std::vector<std::string> store;
        const ParsedOptions parsed = parseOptions(words(c.line, store));
        EXPECT_EQ(parsed.error, "") << c.line;
        // Checked even when the line above has failed, so a row reports both the message and the
        // state of the options. The streamed line identifies the row, as all of them share one
        // test.
        EXPECT_TRUE(c.holds(parsed.options)) << c.line;
    }
}

// Holds a fragment of the message rather than the full text, so the wording around it can change
// without breaking the row.
struct BadCase {
    const char *line;
    const char *errorPart;
};

// Most rows sit just outside a limit or break the form: 0 and 8 around the camera range of 1 to 7,
// 1.5 and 2 above a probability of 1, and 70000 above the highest port, 65535. Late fails without
// a value, and silent fails with one. The quoted fragments require the message to repeat the
// offending text.
const BadCase kBad[] = {
    {"--cameras", "--cameras"},
    {"--cameras 0", "'0'"},
    {"--cameras 8", "'8'"},
    {"--cameras three", "'three'"},
    {"--ack-ms -1", "--ack-ms"},
    {"--seed x", "--seed"},
    {"--fault 2", "camera address"},
    {"--fault 0:silent", "camera address"},
    {"--fault 8:silent", "camera address"},
    {"--fault 1:late", "bad value"},
    {"--fault 1:late=x", "bad value"},
    {"--fault 1:drop=1.5", "bad value"},
    {"--fault 1:wrong=9", "bad value"},
    {"--fault 1:silent=1", "bad value"},
    {"--fault 1:sleepy", "unknown fault 'sleepy'"},
    {"--verbose", "unknown argument '--verbose'"},
    {"--udp 70000", "bad value '70000' for --udp"},
    {"--tcp :80", "bad value ':80' for --tcp"},
    {"--udp-loss 2", "bad value '2' for --udp-loss"},
    {"--ip-sequence-error 0", "bad value '0' for --ip-sequence-error"},
    {"--tcp-reset 0", "bad value '0' for --tcp-reset"},
};

TEST(SimOptions, BadArgumentsExplain) {
    for (const BadCase &c : kBad) {
        std::vector<std::string> store;
        const ParsedOptions parsed = parseOptions(words(c.line, store));
        // Also catches a bad line that was accepted, since a fragment cannot be found in an empty
        // message.
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos)
            << c.line << " gave: " << parsed.error;
    }
}

// The list is kept by hand, so an option added to the parser is not covered until its name is
// added here.
TEST(SimOptions, HelpNamesEveryOptionAndFault) {
    const std::string usage = usageText();
    // The faults late, drop and wrong are searched for with their equals sign, so the help has to
    // show that they take a value; silent, garbage and split stand alone.
    for (const char *word :
         {"--cameras", "--ack-ms", "--done-ms", "--seed", "--fault", "--trace", "--help",
          "--version", "silent", "late=", "drop=", "wrong=", "garbage", "split"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace sim
