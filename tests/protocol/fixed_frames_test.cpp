// The chain commands with fixed frames, read off the pseudo-terminal.
#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/transport.h"
#include "platform/ui.h"
#include "protocol/command_frame.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

using support::hex;

// One button press: the address set on the panel, the bytes expected on the line and the exact log
// text, title included.
struct FixedCase {
    const char *name;
    int control;
    // Goes into the first byte as 0x80 plus the address, so 2 gives 82. Address Set is the
    // exception: it sends 88 even with 5 chosen.
    int address;
    const char *bytes;
    const char *logText;
};

void PrintTo(const FixedCase &c, std::ostream *os) { *os << c.name; }


class FixedFrames : public support::AppFixture, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedFrames, GoOnTheLineWithTheirTrace) {
    const FixedCase &c = GetParam();
    connect();
    SetCtrlVal(mainPanel, MAIN_DEVICE, c.address);
    clearLog();
    commit(mainPanel, c.control);
    // Serves only to tell sent() how many bytes to wait for; the comparison is made on the hex
    // text.
    support::Bytes expected = hex(c.bytes);
    EXPECT_EQ(support::hexOf(sent(expected.size())), c.bytes);
    EXPECT_EQ(log(), c.logText);
    EXPECT_TRUE(popups.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Buttons, FixedFrames, ::testing::Values(
    FixedCase{"AddressSetIgnoresTheAddress", MAIN_ADDRESSSET, 5, "88 30 01 FF",
              "\n===============  Address Set  ===============\nSend : 88  30  01  FF\n"},
    FixedCase{"ClearBuffer", MAIN_CLEARBUF, 2, "82 01 00 01 FF",
              "\n==========  Clear command buffter  ==========\nSend : 82  01  00  01  FF\n"},
    FixedCase{"Stop", MAIN_STOP, 1, "81 01 00 01 FF",
              "\n==========  Clear command buffter  ==========\nSend : 81  01  00  01  FF\n"},
    FixedCase{"CancelSocket1", MAIN_CANCEL_SOCKET1, 3, "83 21 FF",
              "\n============  Command Cancel  ============\nSend : 83  21  FF\n"},
    FixedCase{"CancelSocket2", MAIN_CANCEL_SOCKET2, 3, "83 22 FF",
              "\n============  Command Cancel  ============\nSend : 83  22  FF\n"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

class FixedFramesClosed : public support::AppFixture {};

TEST_F(FixedFramesClosed, GuardedButtonsShowTheErrorAndLogNothing) {
    // Stop is left out because it does not check the port first; the next test covers it.
    const int guarded[] = {MAIN_ADDRESSSET, MAIN_CLEARBUF, MAIN_CANCEL_SOCKET1, MAIN_CANCEL_SOCKET2};
    for (int control : guarded) {
        popups.clear();
        commit(mainPanel, control);
        ASSERT_EQ(popups.size(), 1u) << control;
        EXPECT_EQ(popups[0], (support::Popup{"Error", "ComPort not Connect!!!\n"}));
    }
    EXPECT_EQ(log(), "");
}

// Stop tries the write even with no port open. The transmit error is logged first, then the usual
// title and trace, so a Send line in the log does not prove that the bytes went out.
TEST_F(FixedFramesClosed, StopSendsWithoutLookingAtThePort) {
    commit(mainPanel, MAIN_STOP);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(log(), std::string(kTransmitError) +
                         "\n==========  Clear command buffter  ==========\n"
                         "Send : 81  01  00  01  FF\n");
}

TEST_F(FixedFramesClosed, NonCommitEventsDoNothing) {
    // The handlers are called directly so that the event can be chosen; anything but a commit must
    // leave both popups and log alone.
    AddressSet(mainPanel, MAIN_ADDRESSSET, EVENT_RIGHT_CLICK, nullptr, 0, 0);
    Stop_List(mainPanel, MAIN_STOP, 2, nullptr, 0, 0);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(log(), "");
}

TEST_F(FixedFramesClosed, AShortWriteIsReportedBeforeTheTrace) {
    auto line = std::make_shared<platform::InProcessLine>();
    support::Bytes received;
    line->onHostWrite = [&](const uint8_t *d, size_t n) { received.insert(received.end(), d, d + n); };
    line->setWriteLimit(3);
    // Mapped before connect(), so that opening port 1 reaches this in-process line and its
    // callback collects what arrives.
    platform::mapPortToLine(1, line);
    connect();
    CommandFrame f;
    f.address = 1;
    f.data[0] = 0x07;
    f.data[1] = 0x02;
    // Counts the whole frame, not just the data: the address byte, 01, 04, the two data bytes and
    // FF.
    f.length = 6;
    SetCommand(f);
    // The line takes three of the six bytes, but the trace still shows the full frame, after the
    // error.
    EXPECT_EQ(support::hexOf(received), "81 01 04");
    EXPECT_EQ(log(), std::string(kTransmitError) + kSetCommandTitle +
                         "Send : 81  01  04  07  02  FF  \n");
}

}  // namespace
