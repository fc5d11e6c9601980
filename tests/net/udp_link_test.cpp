// The VISCA-over-IP link against a camera played by the test: the sequence reset when the
// link opens, each message in a datagram with its number, the replies' payloads handed up
// as serial bytes, a lost message sent once more and then reported, every bad datagram
// reported and dropped without harm to the good ones, replies the camera numbers itself
// taken in order, a refused number reset, and a flood said in a few lines.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <regex>

#include "platform/transport.h"
#include "tests/net/test_application.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_net_camera.h"

namespace {

using support::Bytes;
using support::hex;
using support::hexOf;

using nettest::ensureApplication;

// The link's sockets and timers work only while events are processed, so waiting has to run the
// loop rather than sleep. The condition is called many times, and once more after the deadline, so
// it must bear repeated calls; one that came true in the last round still counts.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class UdpLinkTest : public ::testing::Test {
protected:
    // Leaves the link open with its reset received and acknowledged, so the first message a test
    // writes carries number 0. The reset is taken from the camera here; otherwise the first
    // receive in a test would return it.
    void SetUp() override {
        ensureApplication();
        link = platform::makeTransport(camera.deviceName());
        link->onNotice = [this](const std::string &text) { notices.push_back(text); };
        link->onReadyRead = [this] { ++readyReads; };
        platform::LineSettings settings;
        settings.device = camera.deviceName();
        // Short, so that the time-out test ends soon. It also means that a message a test leaves
        // unanswered for longer than this is sent again.
        settings.replyTimeoutMs = 150;
        ASSERT_TRUE(link->open(settings)) << link->errorText();
        const auto reset = camera.receive();
        ASSERT_TRUE(reset.has_value());
        // Layout of a datagram, high byte first: two bytes of type, two of payload length, four of
        // sequence number, then the payload. Here that is type 02 00, length 1, number 0, payload
        // 01.
        ASSERT_EQ(hexOf(*reset), "02 00 00 01 00 00 00 00 01");  // reset of the numbers
        camera.send(hex("02 01 00 01 00 00 00 00 01"));          // acknowledged
    }

    // Writes a frame as the application does and returns the datagram that carried it.
    std::string write(const char *frame) {
        const Bytes bytes = hex(frame);
        EXPECT_EQ(link->write(reinterpret_cast<const char *>(bytes.data()),
                              static_cast<long>(bytes.size()), 1000),
                  static_cast<long>(bytes.size()));
        // Takes the next datagram the camera gets, which is this frame only if the test has
        // already received the earlier ones.
        const auto d = camera.receive();
        return d ? hexOf(*d) : "(nothing)";
    }

    // One read of at most 256 bytes, which are then gone from the link; gives an empty string when
    // nothing waits. Tests therefore wait for queued() to reach the full count first.
    std::string readAll() {
        char buffer[256];
        const long n = link->read(buffer, sizeof buffer);
        return n > 0 ? hexOf(Bytes(buffer, buffer + n)) : "";
    }

    // Looks through all notices so far for the whole text with the device name in front, so the
    // order of the calls does not matter. It waits for a notice that has not come yet, and an
    // older one with the same text also counts.
    bool noticed(const std::string &text) {
        return waitFor([&] {
            for (const std::string &n : notices)
                if (n == camera.deviceName() + ": " + text) return true;
            return false;
        });
    }

    // Declared before link, so it exists when SetUp asks for its device name and is destroyed
    // after the link.
    support::FakeUdpCamera camera;
    std::unique_ptr<platform::Transport> link;
    std::vector<std::string> notices;
    int readyReads = 0;
};

TEST_F(UdpLinkTest, SendsEachMessageWithTheNextNumberAndItsPayloadType) {
    // The message's second byte decides the type: 01 gives 01 00, 09 gives 01 10, and the 88 30
    // message gets 01 20. The lengths 6, 5 and 4 include the closing FF, and one counter serves
    // all three types.
    EXPECT_EQ(write("81 01 04 07 02 FF"), "01 00 00 06 00 00 00 00 81 01 04 07 02 FF");
    EXPECT_EQ(write("81 09 04 47 FF"), "01 10 00 05 00 00 00 01 81 09 04 47 FF");
    EXPECT_EQ(write("88 30 01 FF"), "01 20 00 04 00 00 00 02 88 30 01 FF");
}

TEST_F(UdpLinkTest, HandsUpTheRepliesAsTheBytesOfASerialLine) {
    write("81 01 04 07 02 FF");
    // Both replies carry number 0, yet neither is a repeat: one message gets an acknowledgement
    // (41) and then a completion (51), and their payloads differ.
    camera.send(hex("01 11 00 03 00 00 00 00 90 41 FF"));
    camera.send(hex("01 11 00 03 00 00 00 00 90 51 FF"));
    ASSERT_TRUE(waitFor([this] { return link->queued() == 6; }));
    // At least one call, not two: both datagrams may be announced together.
    EXPECT_GE(readyReads, 1);
    EXPECT_EQ(readAll(), "90 41 FF 90 51 FF");
    EXPECT_TRUE(notices.empty());
}

TEST_F(UdpLinkTest, SendsALostMessageOnceMoreThenReportsATimeOut) {
    const std::string first = write("81 09 04 00 FF");
    // Waits well past the 150 ms time-out; the second sending must have the same bytes, number
    // included.
    const auto again = camera.receive(3000);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(hexOf(*again), first);
    EXPECT_TRUE(noticed("no reply to sequence number 0 within 150 ms: sent once more"));
    EXPECT_TRUE(noticed("no reply to sequence number 0: time-out"));
    // 400 ms is longer than two more time-outs, so a third sending would show up here.
    EXPECT_FALSE(camera.receive(400).has_value());  // once more, not twice
}

struct BadDatagram {
    const char *name;
    // The checks have an order that the rows rely on: TooLong announces 00 20, which is 32 bytes,
    // while 3 follow, and the notice is about the limit of 16, not the mismatch.
    const char *datagram;
    // Without the device name, which noticed() puts in front.
    const char *notice;
};

// clang-format off
const BadDatagram kBad[] = {
    {"Short",          "01 11 00",                          "short datagram: 3 bytes, the header alone takes 8: datagram dropped"},
    {"LengthMismatch", "01 11 00 05 00 00 00 00 90 41 FF",  "length mismatch: the header announces 5 bytes, 3 follow: datagram dropped"},
    {"TooLong",        "01 11 00 20 00 00 00 00 90 41 FF",  "datagram announces a payload of 32 bytes, more than 16: datagram dropped"},
    {"UnknownType",    "01 30 00 03 00 00 00 00 90 41 FF",  "unknown payload type 0x0130: datagram dropped"},
    {"CommandBack",    "01 00 00 03 00 00 00 00 81 41 FF",  "VISCA command from the camera: datagram dropped"},
    {"MessageError",   "02 01 00 02 00 00 00 00 0F 02",     "camera reports message error"},
};
// clang-format on

class UdpLinkBad : public UdpLinkTest, public ::testing::WithParamInterface<BadDatagram> {};

// The message written first gives the good reply a number it can belong to. The bad datagram goes
// out ahead of that reply, so the 4 bytes queued show that it added nothing and blocked nothing.
TEST_P(UdpLinkBad, ReportsTheDatagramAndStillHandsUpTheGoodReply) {
    write("81 09 04 00 FF");
    camera.send(hex(GetParam().datagram));
    camera.send(hex("01 11 00 04 00 00 00 00 90 50 02 FF"));
    ASSERT_TRUE(waitFor([this] { return link->queued() == 4; }));
    EXPECT_EQ(readAll(), "90 50 02 FF");
    EXPECT_TRUE(noticed(GetParam().notice));
}

// The name field becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Datagrams, UdpLinkBad, ::testing::ValuesIn(kBad),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UdpLinkTest, DropsTheSameReplyRepeated) {
    write("81 09 04 00 FF");
    camera.send(hex("01 11 00 04 00 00 00 00 90 50 02 FF"));
    camera.send(hex("01 11 00 04 00 00 00 00 90 50 02 FF"));
    // Waiting for this notice first means that both datagrams have been handled before the bytes
    // are read.
    EXPECT_TRUE(noticed("reply with repeated sequence number 0: datagram dropped"));
    EXPECT_EQ(readAll(), "90 50 02 FF");
}

TEST_F(UdpLinkTest, ReportsAReplyOutOfOrderAndHandsItUp) {
    write("81 09 04 00 FF");
    write("81 09 04 47 FF");
    // Number 1 is answered before number 0. Both payloads are kept in the order they arrived, 7 +
    // 4 = 11 bytes.
    camera.send(hex("01 11 00 07 00 00 00 01 90 50 01 02 03 04 FF"));
    camera.send(hex("01 11 00 04 00 00 00 00 90 50 02 FF"));
    EXPECT_TRUE(noticed("reply with sequence number 0 out of order"));
    ASSERT_TRUE(waitFor([this] { return link->queued() == 11; }));
    EXPECT_EQ(readAll(), "90 50 01 02 03 04 FF 90 50 02 FF");
}

// A camera that numbers its replies itself: said once, and every reply taken in the order of
// the messages; each message counts as answered, so none is sent again.
TEST_F(UdpLinkTest, TakesRepliesTheCameraNumbersItself) {
    write("81 01 04 07 02 FF");
    camera.send(hex("01 11 00 03 00 00 00 09 90 41 FF"));
    camera.send(hex("01 11 00 03 00 00 00 0A 90 51 FF"));
    // Both replies must be in before the next message is written, so that they are taken for the
    // first one.
    ASSERT_TRUE(waitFor([this] { return link->queued() == 6; }));
    write("81 09 04 00 FF");
    camera.send(hex("01 11 00 04 00 00 00 0B 90 50 02 FF"));
    ASSERT_TRUE(waitFor([this] { return link->queued() == 10; }));
    EXPECT_EQ(readAll(), "90 41 FF 90 51 FF 90 50 02 FF");
    EXPECT_TRUE(
        noticed("reply with sequence number 9, not one sent: the camera numbers its "
                "replies itself; replies are taken in the order of the messages"));
    EXPECT_FALSE(camera.receive(400).has_value()) << "a message answered was sent again";
    // Three replies came with numbers never sent (9, 10 and 11), but the notice is given once.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(UdpLinkTest, DropsAReplyTheCameraNumberedItselfOnlyWhenItIsTheSameOnceMore) {
    write("81 09 04 00 FF");
    camera.send(hex("01 11 00 04 00 00 00 07 90 50 02 FF"));
    camera.send(hex("01 11 00 04 00 00 00 07 90 50 02 FF"));  // the same datagram again
    EXPECT_TRUE(noticed("reply with repeated sequence number 7: datagram dropped"));
    // A new message makes the difference. Before it, the same number and bytes are a repeat and
    // are dropped; after it, they are the answer to the new message, so 4 + 4 = 8 bytes wait
    // below.
    write("81 09 04 00 FF");
    camera.send(hex("01 11 00 04 00 00 00 07 90 50 02 FF"));  // same number, a new answer
    ASSERT_TRUE(waitFor([this] { return link->queued() == 8; }));
    EXPECT_EQ(readAll(), "90 50 02 FF 90 50 02 FF");
}

// 0F 01: the numbers are reset and the refused message goes once more with the first number;
// refused again, it is not sent a third time.
TEST_F(UdpLinkTest, AnAbnormalSequenceNumberResetsTheNumbersAndSendsTheFrameOnceMore) {
    write("81 09 04 00 FF");
    write("81 01 04 07 02 FF");
    // The number in the header tells which message is refused: 1 is the zoom command, not the
    // inquiry sent as 0.
    camera.send(hex("02 01 00 02 00 00 00 01 0F 01"));
    const auto reset = camera.receive();
    ASSERT_TRUE(reset.has_value());
    EXPECT_EQ(hexOf(*reset), "02 00 00 01 00 00 00 00 01");
    const auto again = camera.receive();
    ASSERT_TRUE(again.has_value());
    // The command went out as number 1 and comes again as number 0, because the reset started the
    // count anew.
    EXPECT_EQ(hexOf(*again), "01 00 00 06 00 00 00 00 81 01 04 07 02 FF");
    EXPECT_TRUE(
        noticed("camera answered abnormal sequence number; sequence reset, frame sent again"));
    // Refuses the message again, now under its new number 0.
    camera.send(hex("02 01 00 02 00 00 00 00 0F 01"));
    EXPECT_TRUE(noticed("camera answered abnormal sequence number 0; no frame sent again"));
    // The second refusal does not stop the link: a reply to number 0 is still handed up.
    camera.send(hex("01 11 00 03 00 00 00 00 90 41 FF"));
    ASSERT_TRUE(waitFor([this] { return link->queued() == 3; }));
    EXPECT_EQ(readAll(), "90 41 FF");
}

// 5,000 datagrams from another sender: all counted, in a few lines.
TEST_F(UdpLinkTest, AFloodFromAnotherSenderIsAFewLinesWithTheirCount) {
    write("81 09 04 00 FF");
    constexpr int kFlood = 5000;
    camera.floodFromStranger(hex("01 11 00 04 00 00 00 00 90 50 02 FF"), kFlood);
    static const std::regex kCount(
        "ignored ([0-9,]+) more datagrams not from the camera in the last second");
    // Adds up the datagrams the notices account for: one for each notice said in full, and the
    // number given in each counting line.
    const auto counted = [this] {
        int sum = 0;
        std::smatch m;
        for (const std::string &n : notices) {
            if (n.find("ignored: not the camera") != std::string::npos) ++sum;
            if (!std::regex_search(n, m, kCount)) continue;
            std::string digits = m[1];
            // std::stoi stops at the first character that is not a digit, so "4,999" would give 4
            // if the comma stayed.
            std::erase(digits, ',');
            sum += std::stoi(digits);
        }
        return sum;
    };
    ASSERT_TRUE(waitFor([&] { return counted() >= kFlood; })) << counted();
    // The wait above ends at 5000 or more; this makes sure that none was counted twice.
    EXPECT_EQ(counted(), kFlood);
    const auto lines = std::count_if(notices.begin(), notices.end(), [](const std::string &n) {
        return n.find("not the camera") != std::string::npos;
    });
    EXPECT_LE(lines, 3);
    EXPECT_EQ(link->queued(), 0);
}

TEST_F(UdpLinkTest, IgnoresDatagramsFromAnotherSender) {
    write("81 09 04 00 FF");
    // The datagram is a proper reply to the message just written, so only its sender sets it apart
    // from the camera's own.
    camera.sendFromStranger(hex("01 11 00 04 00 00 00 00 90 50 02 FF"));
    ASSERT_TRUE(waitFor([this] { return !notices.empty(); }));
    EXPECT_NE(notices.front().find("ignored: not the camera"), std::string::npos)
        << notices.front();
    EXPECT_EQ(link->queued(), 0);
}

TEST_F(UdpLinkTest, SendsAMessageWrittenInPiecesOnceItIsWhole) {
    const Bytes bytes = hex("81 01 04 07 02 FF");
    EXPECT_EQ(link->write(reinterpret_cast<const char *>(bytes.data()), 3, 1000), 3);
    // The three bytes were accepted, but nothing goes out until the closing FF completes the
    // message.
    EXPECT_FALSE(camera.receive(200).has_value());
    EXPECT_EQ(link->write(reinterpret_cast<const char *>(bytes.data()) + 3, 3, 1000), 3);
    const auto d = camera.receive();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(hexOf(*d), "01 00 00 06 00 00 00 00 81 01 04 07 02 FF");
}

TEST_F(UdpLinkTest, ReportsBytesOutsideAMessageAndSendsTheMessageAfterThem) {
    const Bytes bytes = hex("00 12 81 09 04 00 FF");
    // The write returns 7 although two bytes are never sent: stray bytes count as taken. They use
    // up no sequence number either, so the message still goes out as number 0.
    EXPECT_EQ(link->write(reinterpret_cast<const char *>(bytes.data()), 7, 1000), 7);
    const auto d = camera.receive();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(hexOf(*d), "01 10 00 05 00 00 00 00 81 09 04 00 FF");
    EXPECT_TRUE(noticed("2 bytes outside a message: not sent"));
}

// A host given by name is looked up when the link opens: "localhost" reaches the camera on
// 127.0.0.1; a name no resolver knows is refused with the name.
TEST(UdpLinkOpen, LooksUpAHostByName) {
    ensureApplication();
    support::FakeUdpCamera camera;
    // Cuts from the last colon on, so the camera's port is kept together with its colon behind the
    // new host name.
    const std::string byName =
        "udp:localhost" + camera.deviceName().substr(camera.deviceName().rfind(':'));
    auto link = platform::makeTransport(byName);
    platform::LineSettings settings;
    settings.device = byName;
    ASSERT_TRUE(link->open(settings)) << link->errorText();
    const auto reset = camera.receive();
    ASSERT_TRUE(reset.has_value());
    EXPECT_EQ(hexOf(*reset), "02 00 00 01 00 00 00 00 01");

    // The top-level domain .invalid is reserved and never resolves, so the lookup fails on any
    // network.
    settings.device = "udp:no-such-camera.invalid";
    auto unknown = platform::makeTransport(settings.device);
    EXPECT_FALSE(unknown->open(settings));
    // Only the start of the text is compared, so more may follow it.
    EXPECT_EQ(unknown->errorText().rfind("host no-such-camera.invalid not found", 0), 0u)
        << unknown->errorText();
}

TEST(UdpLinkOpen, RefusesAMalformedName) {
    ensureApplication();
    auto link = platform::makeTransport("udp:127.0.0.1:99999");
    platform::LineSettings settings;
    settings.device = "udp:127.0.0.1:99999";
    // The bad port is refused by open, not by makeTransport, and the error repeats the port as it
    // was written.
    EXPECT_FALSE(link->open(settings));
    EXPECT_EQ(link->errorText(), "bad port number '99999' (1..65535)");
}

}  // namespace
