// The feed in the running application: frames the panels write and bytes the "camera" writes
// on a real pseudo-terminal become records, while the message log and "DebugMessage.txt"
// keep their lines exactly.
#include <chrono>
#include <string>
#include <vector>

#include "app/quelvane.h"
#include "app/session.h"
#include "platform/rs232.h"
#include "platform/transport.h"
#include "protocol/command_frame.h"
#include "resources/main_panel.h"
#include "resources/zoom_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::hex;
using support::hexOf;
using visca::Direction;

// A record in a form that outlives the subscriber's call and compares easily: bytes as spaced hex,
// the decoded text in a string of its own.
struct Seen {
    std::int64_t timeUs;
    Direction direction;
    feed::Kind kind;
    int camera;
    std::string bytes;
    std::string decoded;
};

// Wall-clock microseconds since the epoch; expectTimesInOrder() holds the records' times against
// this, so both must count from the same start.
std::int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The log's exact text for a sent frame: two blanks after each byte, the last one included, unlike
// received bytes, which have one.
constexpr const char *kZoomTeleTrace =
    "\n=========  Set command  =========\nSend : 81  01  04  07  02  FF  \n";
constexpr const char *kAddressSetTrace =
    "\n===============  Address Set  ===============\nSend : 88  30  01  FF\n";

// Collects what the session's feed publishes into seen, while the helpers drive the panels and the
// camera's end of the line. Tests can then compare three views of the same traffic: the bytes on
// the line, the log and the records.
class FeedWiring : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Taken before subscribing, so no record in seen can rightly be older.
        startUs_ = nowUs();
        session().feed.subscribe([this](const feed::Record &r) {
            seen.push_back({r.timeUs, r.direction, r.kind, r.camera,
                            hexOf({r.bytes.begin(), r.bytes.end()}), std::string(r.decoded)});
        });
    }

    // One chunk from the camera, read before the next is written (the log shows each read).
    void deliver(const std::string &bytes) {
        // A read adds three characters a byte and one line end: 90 41 FF makes 9 + 1 = 10. Waiting
        // for that length keeps two chunks from merging into one read, which would change the
        // log's lines.
        const size_t expected = log().size() + 3 * hex(bytes).size() + 1;
        reply(hex(bytes));
        ASSERT_TRUE(waitFor([&] { return log().size() >= expected; })) << bytes;
    }

    void zoomTele() {
        commit(panel(PANEL_ZOOM), ZOOM_TELE);
        // Also takes the frame off the line, so a later sent() starts with the next one.
        ASSERT_EQ(hexOf(sent(6)), "81 01 04 07 02 FF");
    }

    // Equal times are allowed, as two records may fall in the same microsecond; the first is
    // bounded by the start of the test and the last by the present.
    void expectTimesInOrder() {
        std::int64_t last = startUs_;
        for (const Seen &s : seen) {
            EXPECT_GE(s.timeUs, last) << s.bytes;
            last = s.timeUs;
        }
        EXPECT_LE(last, nowUs());
    }

    std::vector<Seen> seen;
    std::int64_t startUs_ = 0;
};

TEST_F(FeedWiring, APanelCommandIsOneRecordWithItsBytes) {
    connect();
    zoomTele();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, Direction::ToCamera);
    EXPECT_EQ(seen[0].kind, feed::Kind::Command);
    EXPECT_EQ(seen[0].camera, 1);
    EXPECT_EQ(seen[0].bytes, "81 01 04 07 02 FF");
    EXPECT_EQ(seen[0].decoded, "Zoom Tele");
    expectTimesInOrder();
}

// The same camera bytes cut into different reads, in one case with stray bytes between the
// messages.
struct SplitCase {
    const char *name;
    std::vector<const char *> reads;
};

void PrintTo(const SplitCase &c, std::ostream *os) {
    *os << c.name;
}

class FeedSplits : public FeedWiring, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(FeedSplits, BytesFromTheCameraAreRecordsWhateverTheSplit) {
    connect();
    // The inquiry has to go out first: 90 50 02 FF does not say what was asked, and only the
    // inquiry before it lets the feed decode it as power.
    CommandFrame power;
    power.address = 1;
    power.data[0] = 0x00;
    power.length = 5;
    GetImquiryCommand(power);
    ASSERT_EQ(hexOf(sent(5)), "81 09 04 00 FF");
    // Drops the inquiry's own trace, so the log compared below holds nothing but reads.
    clearLog();
    std::string expectedLog;
    for (const char *read : GetParam().reads) {
        deliver(read);
        expectedLog += std::string(read) + " \n";
    }
    EXPECT_EQ(log(), expectedLog) << "each read logged as it was read";
    // One inquiry and three replies; the noise bytes 11, 22, 33 and 44 and the lone FF must not
    // add records.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].decoded, "Power inquiry");
    const char *replies[][2] = {{"90 50 02 FF", "Power: on"},
                                {"90 41 FF", "Acknowledge, socket 1"},
                                {"A0 60 02 FF", "Error: syntax"}};
    // seen[0] is the inquiry, hence the shift by one.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i + 1].direction, Direction::FromCamera);
        EXPECT_EQ(seen[i + 1].bytes, replies[i][0]);
        EXPECT_EQ(seen[i + 1].decoded, replies[i][1]);
    }
    // The first byte carries the sender's address: (A0 - 80) / 10 in hex is 2.
    EXPECT_EQ(seen[3].camera, 2);
    expectTimesInOrder();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reads, FeedSplits, ::testing::Values(
    SplitCase{"OneRead",         {"90 50 02 FF 90 41 FF A0 60 02 FF"}},
    SplitCase{"AcrossMessages",  {"90 50", "02 FF 90", "41 FF A0 60 02", "FF"}},
    SplitCase{"NoiseAround",     {"11 90 50 02 FF FF", "22 90 41 FF 33 A0 60 02 FF 44"}},
    SplitCase{"ByteByByte",      {"90", "50", "02", "FF", "90", "41", "FF", "A0", "60", "02", "FF"}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FeedWiring, TheLogAndItsFileKeepTheirLinesByteForByte) {
    connect();
    zoomTele();
    deliver("90 41 FF");
    commit(mainPanel, MAIN_ADDRESSSET);
    ASSERT_EQ(hexOf(sent(4)), "88 30 01 FF");
    // The completion 90 51 FF is split over two reads, and the second read also holds the Address
    // Set reply. The log keeps two lines as read, while the feed makes two whole messages of them,
    // seen[3] and seen[4].
    deliver("90 51");
    deliver("FF 88 30 02 FF");
    disconnect();
    const std::string expected = std::string(kZoomTeleTrace) + "90 41 FF \n" + kAddressSetTrace +
                                 "90 51 \nFF 88 30 02 FF \n";
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(support::readFile(kLogFileName), expected);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[2].kind, feed::Kind::AddressSet);
    EXPECT_EQ(seen[4].decoded, "Address Set reply, next address 2");
}

TEST_F(FeedWiring, AShortWritePublishesWhatWentOnTheLine) {
    // The line takes 3 of the frame's 6 bytes. It is mapped before connect(), so that the port
    // opens on it instead of the pseudo-terminal.
    auto line = std::make_shared<platform::InProcessLine>();
    line->setWriteLimit(3);
    platform::mapPortToLine(1, line);
    connect();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    // The log still shows the whole frame after the error; only the record tells how much was
    // written.
    EXPECT_EQ(log(), std::string(kTransmitError) + kZoomTeleTrace);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, feed::Kind::Other);
    EXPECT_EQ(seen[0].bytes, "81 01 04");
    EXPECT_EQ(seen[0].decoded, "cut short: 3 of 6 bytes written: 81 01 04");
}

TEST_F(FeedWiring, AFrameThatCannotBeWrittenPublishesNothing) {
    commit(mainPanel, MAIN_STOP);  // sent even with the port closed
    EXPECT_EQ(log(), std::string(kTransmitError) +
                         "\n==========  Clear command buffter  ==========\n"
                         "Send : 81  01  00  01  FF\n");
    EXPECT_TRUE(seen.empty());
}

// If 90 50 survived the reopening, the next read would complete it to 90 50 02 FF and make two
// records. With it forgotten, 02 FF belongs to nothing and only the acknowledge remains.
TEST_F(FeedWiring, OpeningThePortAgainForgetsAReplyBegun) {
    connect();
    deliver("90 50");
    disconnect();
    connect();
    deliver("02 FF 90 41 FF");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, "90 41 FF");
}

}  // namespace
