// The reply receiver inside the running application: bytes written by the "camera" on a
// real pseudo-terminal, each chunk consumed as one read before the next is written.
#include <QElapsedTimer>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "platform/rs232.h"
#include "platform/transport.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;
using support::hex;

// Chooses who makes the read happen in deliver(). Notify leaves it to the port's own notification
// while waitFor runs; Poll lets the whole chunk queue up without processing events and then calls
// COMCallbackFunction directly.
enum class Delivery { Notify, Poll };

// One stream of reads with the state expected after the last one. In CollectorOverTwoReads the
// text "B0 51 FF B0" matches no rule and waits; with "41 FF" added it counts once, and the copy is
// "B0 51 FF". The collector has meanwhile dropped the completion and ends with "B0 41 FF".
struct ReceiveCase {
    const char *name;
    int address;
    bool armed;                       // a waiter armed the raw collector first
    // Single blanks and no trailing one, because the test compares the log with this same string
    // plus " \n".
    std::vector<const char *> reads;  // one read each, upper-case bytes
    Delivery delivery;
    int recognised;         // rise of correct_counter
    // Compared only over its own length, so an empty string makes no statement about return_str.
    const char *lastReply;  // expected start of return_str
    // Keeps the blank after each byte, as in "A0 41 FF ", because end_point must equal its length.
    const char *leftText;   // read_buf afterwards
    uint8_t flag;           // collector afterwards
    const char *stored;     // first u8ReplyBufIdx bytes of u8ReplyBuf
};

std::string garbage(int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += i ? " 11" : "11";
    return out;
}
// At namespace scope because a case keeps only its c_str() pointer. As logged text it is 31 * 3 =
// 93 characters, so the 9 of a following acknowledge take it past one hundred.
const std::string kGarbage31 = garbage(31);

// Waits without processing events (so no receive notification runs) until the port's
// input queue holds `count` bytes.
bool queueHolds(int count, int timeoutMs = 2000) {
    // The limit is on elapsed time, so missing bytes end in a false return instead of a hang.
    QElapsedTimer clock;
    clock.start();
    while (GetInQLen(ComPort) < count)
        if (clock.elapsed() > timeoutMs) return false;
    return true;
}

class Receiver : public support::AppFixture {
protected:
    // The base fixture must be set up before the port is opened. The log is cleared last, so the
    // tests can compare its whole content without anything written while connecting.
    void SetUp() override {
        AppFixture::SetUp();
        connect();
        clearLog();
    }

    // One chunk on the line and the one read of it; returns the log text it added.
    std::string deliver(const std::string &bytes, Delivery how) {
        Bytes chunk = hex(bytes);
        std::string before = log();
        // Three characters per byte and one newline: "90 41 FF" adds 3 * 3 + 1 = 10. The log has
        // to be measured before the bytes are sent, or a quick read would already be counted in
        // it.
        size_t expected = before.size() + 3 * chunk.size() + 1;
        reply(chunk);
        if (how == Delivery::Poll) {
            // The direct call must find the complete chunk, otherwise it would read a part and the
            // rest would become a second read.
            EXPECT_TRUE(queueHolds(static_cast<int>(chunk.size())));
            COMCallbackFunction(ComPort, LWRS_RXCHAR, nullptr);
        }
        // Waits for at least the expected length and returns all that was added, so surplus text
        // shows up in the caller's comparison. After a Poll the text is normally there already.
        EXPECT_TRUE(waitFor([&] { return log().size() >= expected; })) << bytes;
        return log().substr(before.size());
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReceiveCase &c, std::ostream *os) {
    *os << c.name;
}

class Receive : public Receiver, public ::testing::WithParamInterface<ReceiveCase> {};

// Sends the reads one at a time, checking the log after each, then checks the recogniser
// (correct_counter, return_str, read_buf, end_point) and the raw collector (flag, index, buffer).
// Both see the same bytes but keep separate state, so one may be finished while the other still
// waits.
TEST_P(Receive, LogsEachReadAndRecognisesTheReply) {
    const ReceiveCase &c = GetParam();
    // Set before the first byte arrives, because the same reply counts or not depending on the
    // address: "A0 41 FF" is recognised at 2 and left in read_buf at 1.
    SetCtrlVal(mainPanel, MAIN_DEVICE, c.address);
    if (c.armed) {
        // Arms the collector from an empty buffer: the index goes back to 0 before the flag opens
        // it for bytes.
        u8ReplyBufIdx = 0;
        u8ReplyFlag = 1;
    }
    for (const char *read : c.reads)
        EXPECT_EQ(deliver(read, c.delivery), std::string(read) + " \n");
    settle(20);  // a late notification must find nothing left to read
    std::string expectedLog;
    for (const char *read : c.reads)
        expectedLog += std::string(read) + " \n";
    // Compares the whole log again after settling, which would expose an extra empty read that
    // came after the last deliver() returned.
    EXPECT_EQ(log(), expectedLog);
    EXPECT_EQ(correct_counter, c.recognised);
    EXPECT_EQ(std::string(return_str, std::strlen(c.lastReply)), c.lastReply);
    EXPECT_EQ(std::string(read_buf), c.leftText);
    EXPECT_EQ(end_point, static_cast<int>(std::strlen(c.leftText)));
    EXPECT_EQ(u8ReplyFlag, c.flag);
    // Only the bytes below the index count; what lies behind it may be left from an earlier
    // message.
    EXPECT_EQ(support::hexOf({u8ReplyBuf, u8ReplyBuf + u8ReplyBufIdx}), c.stored);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, Receive, ::testing::Values(
    ReceiveCase{"AckThenCompletionInTwoReads", 1, false, {"90 41 FF", "90 51 FF"}, Delivery::Notify,
                2, "90 51 FF", "", 0, ""},
    ReceiveCase{"AckAndCompletionInOneRead",   1, false, {"90 41 FF 90 51 FF"}, Delivery::Poll,
                1, "90 41 FF 90 51 FF ", "", 0, ""},
    ReceiveCase{"SecondCameraAck",             2, false, {"A0 41 FF"}, Delivery::Notify,
                1, "A0 41 FF", "", 0, ""},
    ReceiveCase{"OtherCameraIgnored",          1, false, {"A0 41 FF"}, Delivery::Poll,
                0, "", "A0 41 FF ", 0, ""},
    ReceiveCase{"SyntaxError",                 1, false, {"90 60 02 FF"}, Delivery::Notify,
                1, "90 60 02 FF", "", 0, ""},
    ReceiveCase{"NotExecutable",               1, false, {"90 61 41 FF"}, Delivery::Poll,
                1, "90 61 41 FF", "", 0, ""},
    ReceiveCase{"ErrorSixNotRecognised",       1, false, {"90 60 06 FF"}, Delivery::Notify,
                0, "", "90 60 06 FF ", 0, ""},
    ReceiveCase{"AddressSetAtAddress5",        5, false, {"88 30 02 FF"}, Delivery::Notify,
                1, "88 30 02 FF", "", 0, ""},
    ReceiveCase{"ZoomPosition",                1, false, {"90 50 01 02 03 04 FF"}, Delivery::Poll,
                1, "90 50 01 02 03 04 FF", "", 0, ""},
    ReceiveCase{"SplitReply",                  1, false, {"90 50", "02 FF"}, Delivery::Notify,
                1, "90 50 02 FF", "", 0, ""},
    ReceiveCase{"SplitReplyPolled",            1, false, {"90 50", "02 FF"}, Delivery::Poll,
                1, "90 50 02 FF", "", 0, ""},
    ReceiveCase{"GarbageReachesOneHundred",    1, false, {kGarbage31.c_str(), "90 41 FF"}, Delivery::Notify,
                0, "", "", 0, ""},
    ReceiveCase{"CollectorCompletionThenAck",  1, true,  {"90 51 FF 90 41 FF"}, Delivery::Notify,
                1, "90 51 FF", "", 0, "90 41 FF"},
    ReceiveCase{"CollectorAddressSet",         1, true,  {"88 30 03 FF"}, Delivery::Poll,
                1, "88 30 03 FF", "", 0, "88 30 03 FF"},
    ReceiveCase{"CollectorStopsAtAnError",     3, true,  {"B0 60 02 FF B0", "41 FF"}, Delivery::Notify,
                1, "B0 60 02 FF", "41 FF ", 0, "B0 60 02 FF"},
    ReceiveCase{"CollectorOverTwoReads",       3, true,  {"B0 51 FF B0", "41 FF"}, Delivery::Notify,
                1, "B0 51 FF", "", 0, "B0 41 FF"},
    ReceiveCase{"CollectorStillWaiting",       1, true,  {"90 60 06 FF 90"}, Delivery::Poll,
                0, "", "90 60 06 FF 90 ", 1, "90"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Receiver, ReadsAtMost512BytesPerCall) {
    Bytes bytes(600);
    // The values run from 0 to 0x7E, so the stream holds neither a terminator 0xFF nor an address
    // byte such as 0x90.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i % 0x7F);
    reply(bytes);
    // All 600 bytes must be waiting before the first call, and no event may run in between, or the
    // split into 512 and 88 would not be exact.
    ASSERT_TRUE(queueHolds(600));
    COMCallbackFunction(ComPort, LWRS_RXCHAR, nullptr);
    COMCallbackFunction(ComPort, LWRS_RXCHAR, nullptr);
    std::string text = log();
    size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(firstEnd, 512u * 3);
    // Behind the first newline come 88 * 3 characters and the second newline; the 2 takes off both
    // newlines.
    EXPECT_EQ(text.size() - firstEnd - 2, 88u * 3);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(firstEnd + 1, 9), "04 05 06 ");  // byte 512 = 512 % 127
    EXPECT_EQ(GetInQLen(ComPort), 0);
}

TEST_F(Receiver, IgnoresAnEventWithoutTheCharacterBit) {
    reply(hex("90 41 FF"));
    ASSERT_TRUE(queueHolds(3));
    // The event value 2 lacks the LWRS_RXCHAR bit. The three bytes must still be queued
    // afterwards, which shows that no read took place.
    COMCallbackFunction(ComPort, 2, nullptr);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(GetInQLen(ComPort), 3);
    EXPECT_EQ(correct_counter, 0);
}

TEST_F(Receiver, NothingQueuedLogsNothing) {
    COMCallbackFunction(ComPort, LWRS_RXCHAR, nullptr);
    EXPECT_EQ(log(), "");
}

// A failing read needs a line that can fail: an in-process line on a second port.
TEST_F(Receiver, ReadErrorLogsAndReadsNothing) {
    // The test keeps its own pointer to the line, so it can feed it and switch its failure on and
    // off while port 2 is using it. The mapping has to be in place before the port is opened.
    auto line = std::make_shared<platform::InProcessLine>();
    platform::mapPortToLine(2, line);
    ASSERT_EQ(OpenComConfig(2, "", 9600, 0, 8, 1, 1024, 1024), 0);
    const uint8_t ack[] = {0x90, 0x41, 0xFF};
    // Queued before the failure is switched on, so the second call can show that the failed read
    // did not lose them.
    line->deliverToHost(ack, sizeof ack);
    line->setReadFails(true);
    COMCallbackFunction(2, LWRS_RXCHAR, nullptr);
    EXPECT_EQ(log(), "Rs232 Get Error\n\n");
    EXPECT_EQ(correct_counter, 0);
    line->setReadFails(false);
    COMCallbackFunction(2, LWRS_RXCHAR, nullptr);
    // The log accumulates: the error text of the first call stays in front of the bytes read by
    // the second.
    EXPECT_EQ(log(), "Rs232 Get Error\n\n90 41 FF \n");
    EXPECT_EQ(correct_counter, 1);
    // This test opened port 2 itself, besides the port opened in SetUp, so it also closes it.
    CloseCom(2);
}

}  // namespace
