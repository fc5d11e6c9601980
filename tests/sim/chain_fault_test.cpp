// Per-camera faults: what each does to the replies, and that a seed replays a run.
#include <gtest/gtest.h>

#include <algorithm>

#include "chain_test_util.h"

namespace sim::test {
namespace {

// One fault with its script and the complete output expected from it. A row with an empty expected
// list passes only if nothing at all is written.
struct FaultCase {
    const char *name;
    CameraFault fault;  // given to camera 1; camera 2 stays healthy
    std::vector<Input> inputs;
    std::vector<Timed> expected;
};

void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.name;
}

// Covers both reply paths at once: the command's acknowledge and completion are scheduled for
// later, while the inquiry sent at 1 is answered at 1 and so comes out first.
const std::vector<Input> kCommandAndInquiry = {{0, "81 01 04 07 02 FF"}, {1, "81 09 04 00 FF"}};

// Late adds 200 ms to the acknowledge, 5 + 200 = 205, and the completion follows 50 ms later at
// 255, while the inquiry is still answered at 1. Drop removes acknowledges but leaves completions,
// errors and inquiry replies. A wrong address of 3 turns the header into 80h + 3 * 16 = B0. In
// SplitDelaysFollowingReply the first reply occupies the line until 4, so the one requested at 1
// cannot start before then.
const FaultCase kFaultCases[] = {
    {"Healthy", {}, kCommandAndInquiry, {{1, "90 50 02 FF"}, {5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"Silent", {.silent = true}, kCommandAndInquiry, {}},
    {"SilentCameraStillCounted", {.silent = true}, {{0, "88 30 01 FF"}}, {{0, "88 30 03 FF"}}},
    {"SilentLeavesOthersAnswering",
     {.silent = true},
     {{0, "82 09 04 00 FF"}},
     {{0, "A0 50 02 FF"}}},
    {"Late",
     {.lateMs = 200},
     kCommandAndInquiry,
     {{1, "90 50 02 FF"}, {205, "90 41 FF"}, {255, "90 51 FF"}}},
    {"LateErrorsToo", {.lateMs = 200}, {{0, "81 22 FF"}}, {{205, "90 62 05 FF"}}},
    {"DropAlways",
     {.dropProbability = 1.0},
     kCommandAndInquiry,
     {{1, "90 50 02 FF"}, {55, "90 51 FF"}}},
    {"DropAlwaysKeepsErrors", {.dropProbability = 1.0}, {{0, "81 01 0F FF"}}, {{5, "90 60 02 FF"}}},
    {"WrongHeader",
     {.wrongAddress = 3},
     kCommandAndInquiry,
     {{1, "B0 50 02 FF"}, {5, "B0 41 FF"}, {55, "B0 51 FF"}}},
    {"SplitKeepsBytesAndStartTimes",
     {.split = true},
     kCommandAndInquiry,
     {{1, "90 50 02 FF"}, {5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"SplitDelaysFollowingReply",
     {.split = true},
     {{0, "81 09 04 00 FF"}, {1, "81 09 04 47 FF"}},
     {{0, "90 50 02 FF"}, {4, "90 50 00 00 00 00 FF"}}},
};

class ChainFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ChainFaultTest, RepliesMatch) {
    ChainConfig config;
    // The second camera lets a row show that its neighbour's fault does not spread; it also makes
    // the address set answer 2 + 1 = 03.
    config.cameras = 2;
    // Faults are indexed by address less one, so entry 0 is camera 1.
    config.faults[0] = GetParam().fault;
    Chain chain(config);
    EXPECT_EQ(run(chain, GetParam().inputs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ChainFaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every write the chain makes while serving commands and inquiries to camera 1.
std::vector<Emission> traffic(const ChainConfig &config, int messages) {
    Chain chain(config);
    std::vector<Emission> writes;
    // Even turns send a command and odd turns an inquiry, 100 ms apart, so 400 messages contain
    // 200 commands. With the default delays a command is finished at 55 ms, well before the next
    // message.
    for (int i = 0; i < messages; ++i) {
        const TimeMs now = 100.0 * i;
        // Collects what fell due since the previous turn before new input arrives, which keeps the
        // list in time order.
        chain.poll(now, writes);
        chain.receive(hex(i % 2 == 0 ? "81 01 04 07 02 FF" : "81 09 04 00 FF"), now);
        // A second poll at the same instant picks up replies that are due at once, such as an
        // inquiry's.
        chain.poll(now, writes);
    }
    // Runs out what the last messages left pending; the loop ends when no event remains.
    while (auto next = chain.nextEventTime())
        chain.poll(*next, writes);
    return writes;
}

bool sameWrites(const std::vector<Emission> &a, const std::vector<Emission> &b) {
    // The form of equal with both end iterators also returns false for different lengths, so a
    // lost write counts as a difference.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Emission &x, const Emission &y) {
                          return x.timeMs == y.timeMs && x.bytes == y.bytes;
                      });
}

// Matches a write that is exactly camera 1's acknowledge for socket 1. That suffices for traffic,
// where one command at a time is running, but a split, garbled or readdressed acknowledge would
// not be counted.
int countAcks(const std::vector<Emission> &writes) {
    return static_cast<int>(std::count_if(writes.begin(), writes.end(), [](const Emission &e) {
        return e.bytes == std::vector<std::uint8_t>{0x90, 0x41, 0xFF};
    }));
}

// Holds no expected output, because the second run serves as the reference for the first.
struct ReplayCase {
    const char *name;
    CameraFault fault;
};

void PrintTo(const ReplayCase &c, std::ostream *os) {
    *os << c.name;
}

// AllAtOnce mixes faults so that their random choices are interleaved within one run. Silent
// yields two empty lists, which count as equal.
const ReplayCase kReplayCases[] = {
    {"Silent", {.silent = true}},
    {"Late", {.lateMs = 30}},
    {"Drop", {.dropProbability = 0.5}},
    {"Wrong", {.wrongAddress = 2}},
    {"Garbage", {.garbage = true}},
    {"Split", {.split = true}},
    {"AllAtOnce", {.lateMs = 3, .dropProbability = 0.3, .garbage = true, .split = true}},
};

class ChainReplayTest : public testing::TestWithParam<ReplayCase> {};

// Both calls build their own chain from the same configuration, so the random sequence starts
// again from seed 77.
TEST_P(ChainReplayTest, SameSeedSameWrites) {
    ChainConfig config;
    config.seed = 77;
    config.faults[0] = GetParam().fault;
    const auto first = traffic(config, 200);
    const auto second = traffic(config, 200);
    EXPECT_TRUE(sameWrites(first, second));
}

INSTANTIATE_TEST_SUITE_P(Table, ChainReplayTest, testing::ValuesIn(kReplayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Of 200 commands about 100 acknowledges should survive. The limits of 60 and 140 are more than
// five standard deviations away (one is about 7), and fixed seeds make the outcome repeatable.
TEST(ChainFault, DropHalfDropsAboutHalfAndDependsOnSeed) {
    ChainConfig config;
    config.faults[0].dropProbability = 0.5;
    config.seed = 1;
    const auto first = traffic(config, 400);  // 200 commands
    config.seed = 2;
    const auto second = traffic(config, 400);
    EXPECT_GT(countAcks(first), 60);
    EXPECT_LT(countAcks(first), 140);
    EXPECT_FALSE(sameWrites(first, second));
}

// Asks 50 times, since a single reply would show just one random choice of garbage. The write must
// hold 5 to 7 bytes, which is the 4-byte reply with 1 to 3 bytes in front.
TEST(ChainFault, GarbageComesBeforeWholeReply) {
    ChainConfig config;
    config.faults[0].garbage = true;
    Chain chain(config);
    for (int i = 0; i < 50; ++i) {
        chain.receive(hex("81 09 04 00 FF"), i);
        const auto writes = chain.poll(i);
        // Garbage and reply share a single write; they are not sent one after the other.
        ASSERT_EQ(writes.size(), 1u);
        const auto &bytes = writes.front().bytes;
        // Must stop the test on failure, because the tail below steps back four bytes from the
        // end.
        ASSERT_GE(bytes.size(), 5u);
        ASSERT_LE(bytes.size(), 7u);
        const std::vector<std::uint8_t> tail(bytes.end() - 4, bytes.end());
        EXPECT_EQ(toHex(tail), "90 50 02 FF");
        // The one FF is the reply's own terminator. Another among the garbage would end a message
        // early for the receiver.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), 1);
    }
}

// Looks at the raw writes, because join would hide the gaps. With a gap of 2 the four bytes leave
// at 10, 12, 14 and 16.
TEST(ChainFault, SplitWritesOneBytePerWriteOneGapApart) {
    ChainConfig config;
    config.faults[0].split = true;
    config.splitGapMs = 2;
    Chain chain(config);
    chain.receive(hex("81 09 04 00 FF"), 10);
    std::vector<Emission> writes;
    while (auto next = chain.nextEventTime())
        chain.poll(*next, writes);
    // Stops here on a wrong count, so the loop cannot index past the four expected bytes.
    ASSERT_EQ(writes.size(), 4u);
    const std::uint8_t expected[] = {0x90, 0x50, 0x02, 0xFF};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].bytes, std::vector<std::uint8_t>{expected[i]});
        EXPECT_EQ(writes[i].timeMs, 10 + 2.0 * i);
    }
}

}  // namespace
}  // namespace sim::test
