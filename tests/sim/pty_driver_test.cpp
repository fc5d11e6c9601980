// The pseudo-terminal driver seen from a plain POSIX client, in real time with bounded waits.
#include "sim/pty/pty_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "chain_test_util.h"
#include "pty_client.h"

namespace sim::test {
namespace {

// Upper bound for one wait. receive() returns as soon as the expected count is in, so a passing
// test does not spend it.
constexpr std::chrono::milliseconds kLimit{3000};

// The acknowledge is due after 5 ms and the completion 50 ms later; TraceSeesMessagesBothWays has
// these numbers in its bounds, so change both together.
ChainConfig chainOf(int cameras) {
    ChainConfig config;
    config.cameras = cameras;
    config.ackDelayMs = 5;
    config.completionMs = 50;
    return config;
}

struct PtyCase {
    const char *name;
    int cameras;
    const char *request;
    const char *reply;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PtyCase;
// a failure then prints the row's name instead of its raw bytes.
void PrintTo(const PtyCase &c, std::ostream *os) {
    *os << c.name;
}

// Replies are compared as text with toHex(), so they need its form: upper case, single spaces. In
// the address row each of the three cameras adds one to the number, so 01 comes back as 04. Camera
// 2 answers with A0 where camera 1 has 90, and the broadcast returns unchanged.
const PtyCase kPtyCases[] = {
    {"ZoomTeleAckThenCompletion", 1, "81 01 04 07 02 FF", "90 41 FF 90 51 FF"},
    {"AddressSetThreeCameras", 3, "88 30 01 FF", "88 30 04 FF"},
    {"InquiryCamera2", 2, "82 09 04 47 FF", "A0 50 00 00 00 00 FF"},
    {"BroadcastClear", 7, "88 01 00 01 FF", "88 01 00 01 FF"},
};

class PtyDriverTest : public testing::TestWithParam<PtyCase> {};

TEST_P(PtyDriverTest, ClientReadsReply) {
    PtyDriver driver(chainOf(GetParam().cameras));
    driver.start();
    PtyClient client(driver.devicePath());
    ASSERT_GE(client.fd(), 0) << driver.devicePath();
    ASSERT_TRUE(client.send(hex(GetParam().request)));
    // The length of the expected reply sets how many bytes to wait for: 6 in the zoom row, 3 for
    // the acknowledge and 3 for the completion.
    const auto expected = hex(GetParam().reply);
    EXPECT_EQ(toHex(client.receive(expected.size(), kLimit)), GetParam().reply);
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, PtyDriverTest, testing::ValuesIn(kPtyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PtyDriver, PathStaysValidWhenClientReopens) {
    PtyDriver driver(chainOf(1));
    driver.start();
    // Each round's client closes the device at the end of the loop body, so rounds 1 and 2 show
    // that the driver still answers on the same path after a hang-up.
    for (int round = 0; round < 3; ++round) {
        PtyClient client(driver.devicePath());
        ASSERT_GE(client.fd(), 0) << round;
        ASSERT_TRUE(client.send(hex("81 09 04 00 FF")));
        EXPECT_EQ(toHex(client.receive(4, kLimit)), "90 50 02 FF") << round;
    }
}

TEST(PtyDriver, CallerCanPumpWithoutThread) {
    PtyDriver driver(chainOf(1));
    PtyClient client(driver.devicePath());
    // start() was not called, so the request waits in the terminal until receive() runs the
    // callback that pumps the driver.
    ASSERT_TRUE(client.send(hex("81 01 04 07 02 FF")));
    const auto bytes = client.receive(6, kLimit, [&driver] { driver.pump(1); });
    EXPECT_EQ(toHex(bytes), "90 41 FF 90 51 FF");
    EXPECT_FALSE(driver.running());
}

TEST(PtyDriver, TraceSeesMessagesBothWays) {
    PtyDriver driver(chainOf(1));
    // Guards the pushes made while the driver runs; the checks further down read without it
    // because stop() comes first.
    std::mutex mutex;
    std::vector<TraceEvent> events;
    driver.setTrace([&](const TraceEvent &event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    });
    driver.start();
    PtyClient client(driver.devicePath());
    ASSERT_TRUE(client.send(hex("81 01 04 07 02 FF")));
    ASSERT_EQ(client.receive(6, kLimit).size(), 6u);
    driver.stop();
    // One message in and two out. This has to be an ASSERT, as the code below indexes up to
    // events[2].
    ASSERT_EQ(events.size(), 3u);
    const struct {
        bool sent;
        const char *bytes;
    } kExpected[] = {{false, "81 01 04 07 02 FF"}, {true, "90 41 FF"}, {true, "90 51 FF"}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].sent, kExpected[i].sent) << i;
        EXPECT_EQ(toHex(events[i].bytes), kExpected[i].bytes) << i;
    }
    // Replies never go out before they are due: 5 ms, then 50 ms after the acknowledge.
    EXPECT_GE(events[1].timeMs - events[0].timeMs, 5.0);
    // 5 + 50 = 55 ms, counted from the request. Only lower bounds are checked, since a busy
    // machine can make replies later but never early.
    EXPECT_GE(events[2].timeMs - events[0].timeMs, 55.0);
}

TEST(PtyDriver, TraceSaysWhatEachMessageMeans) {
    PtyDriver driver(chainOf(1));
    std::mutex mutex;
    std::vector<std::string> decoded;
    driver.setTrace([&](const TraceEvent &event) {
        std::lock_guard lock(mutex);
        decoded.push_back(event.decoded);
    });
    driver.start();
    PtyClient client(driver.devicePath());
    ASSERT_TRUE(client.send(hex("81 09 04 47 FF")));
    // Waiting for the whole inquiry reply before sending the zoom command fixes the order of the
    // five entries compared below.
    ASSERT_EQ(client.receive(7, kLimit).size(), 7u);
    ASSERT_TRUE(client.send(hex("81 01 04 07 02 FF")));
    ASSERT_EQ(client.receive(6, kLimit).size(), 6u);
    driver.stop();
    // The multiplication sign is written as its two UTF-8 bytes, and the literal is broken after
    // it because the digit 1 would otherwise be read as part of the hex escape.
    EXPECT_EQ(decoded, (std::vector<std::string>{"Zoom position inquiry",
                                                 "Zoom position: 0x0000 (about \xC3\x97"
                                                 "1.0)",
                                                 "Zoom Tele", "Acknowledge, socket 1",
                                                 "Completion, socket 1"}));
}

TEST(PtyDriver, TraceShowsRepliesSentTogetherOneByOne) {
    PtyDriver driver(chainOf(2));
    std::mutex mutex;
    std::vector<std::string> lines;
    driver.setTrace([&](const TraceEvent &event) {
        std::lock_guard lock(mutex);
        lines.push_back((event.sent ? "<- " : "-> ") + toHex(event.bytes));
    });
    driver.start();
    PtyClient client(driver.devicePath());
    // Both inquiries go out in one write, and the two replies of 4 bytes each make the 8 awaited.
    ASSERT_TRUE(client.send(hex("81 09 04 00 FF 82 09 04 00 FF")));
    EXPECT_EQ(toHex(client.receive(8, kLimit)), "90 50 02 FF A0 50 02 FF");
    driver.stop();
    // '-' sorts before '<', so the received lines come first in the expected list.
    std::sort(lines.begin(), lines.end());  // the two messages may come in one read or two
    const std::vector<std::string> expected = {"-> 81 09 04 00 FF", "-> 82 09 04 00 FF",
                                               "<- 90 50 02 FF", "<- A0 50 02 FF"};
    EXPECT_EQ(lines, expected);
}

TEST(PtyDriver, SplitRepliesArriveWhole) {
    ChainConfig config = chainOf(1);
    // receive() joins the pieces over as many reads as it takes, so the client still sees one
    // 4-byte reply.
    config.faults[0].split = true;
    PtyDriver driver(config);
    driver.start();
    PtyClient client(driver.devicePath());
    ASSERT_TRUE(client.send(hex("81 09 04 00 FF")));
    EXPECT_EQ(toHex(client.receive(4, kLimit)), "90 50 02 FF");
}

TEST(PtyDriver, StopIsIdempotentAndRestartable) {
    PtyDriver driver(chainOf(1));
    driver.start();
    EXPECT_TRUE(driver.running());
    driver.stop();
    // The second stop must change nothing, and the start after it must bring the same driver back,
    // which the answered inquiry shows.
    driver.stop();
    EXPECT_FALSE(driver.running());
    driver.start();
    PtyClient client(driver.devicePath());
    ASSERT_TRUE(client.send(hex("81 09 04 00 FF")));
    EXPECT_EQ(toHex(client.receive(4, kLimit)), "90 50 02 FF");
}

}  // namespace
}  // namespace sim::test
