#include <unistd.h>

#include "protocol/command_frame.h"
#include "tests/support/app_fixture.h"

#include "app/quelvane.h"
#include "app/session.h"
#include "platform/rs232.h"

namespace {

using support::Bytes;
using support::hex;

struct SenderCase {
    const char *name;
    void (*send)(const CommandFrame &);
    uint8_t address;
    Bytes data;
    int length;
    const char *expected;
    const char *title;
};

void PrintTo(const SenderCase &c, std::ostream *os) { *os << c.name; }


void setCommand(const CommandFrame &f) { SetCommand(f); }
void setIR(const CommandFrame &f) { SetIRcmd(f); }
void setPanTilt(const CommandFrame &f) { SetPanTiltCommand(f); }
void inquiry(const CommandFrame &f) { GetImquiryCommand(f); }
void nvp(const CommandFrame &f) { SetNVP2400Command(f); }
void nvp2(const CommandFrame &f) { SetNVP2400Command2(f); }

class Senders : public support::AppFixture, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(Senders, PutTheFrameOnTheLineAndTraceIt) {
    const SenderCase &c = GetParam();
    connect();
    clearLog();
    CommandFrame f;
    f.address = c.address;
    std::fill(std::begin(f.data), std::end(f.data), 0xEE);  // bytes past the frame are ignored
    std::copy(c.data.begin(), c.data.end(), f.data);
    f.length = c.length;
    c.send(f);
    Bytes expected = hex(c.expected);
    EXPECT_EQ(support::hexOf(sent(expected.size())), support::hexOf(expected));
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    std::string trace = std::string(c.title) + "Send : ";
    for (uint8_t b : expected) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02X  ", b);
        trace += buf;
    }
    EXPECT_EQ(log(), trace + "\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Families, Senders, ::testing::Values(
    SenderCase{"ZoomTele", setCommand, 1, hex("07 02"), 6, "81 01 04 07 02 FF", kSetCommandTitle},
    SenderCase{"SixteenBytes", setCommand, 1, hex("73 22 01 02 03 04 05 06 07 08 09 0A"), 16,
               "81 01 04 73 22 01 02 03 04 05 06 07 08 09 0A FF", kSetCommandTitle},
    SenderCase{"InfraredByReference", setIR, 3, hex("08 02"), 6, "83 01 06 08 02 FF", kSetCommandTitle},
    SenderCase{"PanTiltHome", setPanTilt, 2, hex("04"), 5, "82 01 06 04 FF", kSetCommandTitle},
    SenderCase{"InquiryFive", inquiry, 2, hex("00 05"), 5, "82 09 04 00 FF", kInquiryTitle},
    SenderCase{"InquirySix", inquiry, 2, hex("00 05"), 6, "82 09 04 00 05 FF", kInquiryTitle},
    SenderCase{"Registers", nvp, 1, hex("01 02 03"), 6, "81 99 01 02 03 FF", kSetCommandTitle},
    SenderCase{"RegistersByReference", nvp2, 1, hex("AB 00 05 06 02 00 01"), 10,
               "81 99 AB 00 05 06 02 00 01 FF", kSetCommandTitle}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

namespace {

class SenderQueues : public support::AppFixture {};

// The input queue is discarded before each write: reply bytes not yet read never reach the
// message log or the reply buffer. The feed still records the replies among them, so a test
// that writes back to back has its camera's answers counted.
TEST_F(SenderQueues, DiscardUnreadRepliesButNeverAnEarlierFrame) {
    connect();
    std::vector<std::string> heard;  // replies the feed recorded, in hex
    const int feedId = session().feed.subscribe([&heard](const feed::Record &r) {
        if (r.direction == visca::Direction::FromCamera) heard.push_back(support::hexOf({r.bytes.begin(), r.bytes.end()}));
    });
    reply(hex("90 41 FF"));
    // Wait for the bytes without processing events, so the receiver does not read them.
    for (int i = 0; i < 2000 && GetInQLen(ComPort) < 3; ++i) usleep(1000);
    ASSERT_EQ(GetInQLen(ComPort), 3);
    CommandFrame first;
    first.address = 1;
    first.data[0] = 0x07;
    first.data[1] = 0x02;
    first.length = 6;
    CommandFrame second = first;
    second.data[1] = 0x03;
    SetCommand(first);
    SetCommand(second);  // back to back: the far end reads only afterwards
    EXPECT_EQ(support::hexOf(sent(12)), "81 01 04 07 02 FF 81 01 04 07 03 FF");
    settle(50);
    session().feed.unsubscribe(feedId);
    EXPECT_EQ(log().find("90 41 FF"), std::string::npos) << log();
    EXPECT_EQ(heard, std::vector<std::string>{"90 41 FF"});
}

}  // namespace
