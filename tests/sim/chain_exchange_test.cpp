// The chain's answers to request messages, in virtual time: acknowledge delay 5 ms,
// completion 50 ms after the acknowledge, three cameras.
#include <gtest/gtest.h>

#include "chain_test_util.h"

namespace sim::test {
namespace {

// One scripted conversation. The expected list is the complete output in write order, so an empty
// list demands that the chain stays silent, as for addresses 4 and 7 on a chain of three.
struct ExchangeCase {
    const char *name;
    // Must be in ascending time, because run feeds the list as it stands and does not sort it.
    std::vector<Input> inputs;
    // Ordered by when a reply goes out, not by which input caused it: in OverlongThenGoodMessage
    // the inquiry sent at 1 is answered at 1, ahead of the error for the message sent at 0, which
    // is due at 5.
    std::vector<Timed> expected;
};

// A 17-byte message: one byte too many.
const char *kOverlong = "81 01 04 24 01 02 03 04 05 06 07 08 09 0A 0B 0C FF";

// Reading a row: a reply starts with 80h plus 16 times the camera address, so 90, A0 and B0 are
// cameras 1, 2 and 3, and the low digit of 41, 42, 51 or 52 is the socket. Inquiries and clears
// are answered at the input time; acknowledges and command errors wait 5 ms. In
// BufferFullWhenBothBusy the commands sent at 0 and 1 hold sockets 1 and 2 until 55 and 56, so the
// third, sent at 2, is refused at 2 + 5 = 7.
const ExchangeCase kCases[] = {
    {"AddressSetCountsCameras", {{0, "88 30 01 FF"}}, {{0, "88 30 04 FF"}}},
    {"BroadcastClearPassesBack", {{0, "88 01 00 01 FF"}}, {{0, "88 01 00 01 FF"}}},
    {"AddressedClearCamera1", {{0, "81 01 00 01 FF"}}, {{0, "90 50 FF"}}},
    {"AddressedClearCamera3", {{3, "83 01 00 01 FF"}}, {{3, "B0 50 FF"}}},
    {"CommandAckThenCompletion", {{0, "81 01 04 07 02 FF"}}, {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"Camera2UsesItsHeader", {{0, "82 01 04 07 02 FF"}}, {{5, "A0 41 FF"}, {55, "A0 51 FF"}}},
    {"ClearCancelsRunningCommand",
     {{0, "81 01 04 07 02 FF"}, {10, "81 01 00 01 FF"}},
     {{5, "90 41 FF"}, {10, "90 50 FF"}}},
    {"BroadcastClearCancelsAll",
     {{0, "81 01 04 07 02 FF"}, {1, "82 01 04 07 02 FF"}, {20, "88 01 00 01 FF"}},
     {{5, "90 41 FF"}, {6, "A0 41 FF"}, {20, "88 01 00 01 FF"}}},
    {"PowerInquiryAtOnce", {{7, "81 09 04 00 FF"}}, {{7, "90 50 02 FF"}}},
    {"ZoomPositionShape", {{0, "81 09 04 47 FF"}}, {{0, "90 50 00 00 00 00 FF"}}},
    {"GainShape", {{0, "81 09 04 43 FF"}}, {{0, "90 50 00 00 08 00 FF"}}},
    {"RegisterInquiryWithIndex", {{0, "81 09 04 24 10 FF"}}, {{0, "90 50 00 00 FF"}}},
    {"PanTiltPositionShape", {{0, "81 09 06 12 FF"}}, {{0, "90 50 00 00 00 00 00 00 00 00 FF"}}},
    {"UnknownInquiry", {{0, "81 09 04 10 FF"}}, {{0, "90 60 02 FF"}}},
    {"InquiryMissingIndex", {{0, "81 09 04 24 FF"}}, {{0, "90 60 02 FF"}}},
    {"SixteenBytesStillFit",
     {{0, "81 01 04 7E 01 02 03 04 05 06 07 08 09 0A 0B FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"OverlongMessage", {{0, kOverlong}}, {{5, "90 60 01 FF"}}},
    {"OverlongThenGoodMessage",
     {{0, kOverlong}, {1, "81 09 04 00 FF"}},
     {{1, "90 50 02 FF"}, {5, "90 60 01 FF"}}},
    {"UnknownCategory", {{0, "81 01 0F 01 FF"}}, {{5, "90 60 02 FF"}}},
    {"CommandWithoutCode", {{0, "81 01 04 FF"}}, {{5, "90 60 02 FF"}}},
    {"UnknownMessageType", {{0, "81 42 FF"}}, {{5, "90 60 02 FF"}}},
    {"VendorCameraCodeAccepted",
     {{0, "81 01 04 7E 01 02 FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"TestFamilyAccepted", {{0, "81 01 05 04 01 02 03 FF"}}, {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"ImageRegisterWrite",
     {{0, "81 99 AB 00 01 02 03 04 05 FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"ImageChipCommand", {{0, "81 99 CC 01 FF"}}, {{5, "90 41 FF"}, {55, "90 51 FF"}}},
    {"ImageRegisterWriteTooShort", {{0, "81 99 AB 00 01 FF"}}, {{5, "90 60 02 FF"}}},
    {"ImageRegisterWriteNotNibbles", {{0, "81 99 AB 00 01 02 33 04 05 FF"}}, {{5, "90 60 02 FF"}}},
    {"PowerOffBlocksCommands",
     {{0, "81 01 04 00 03 FF"}, {100, "81 01 04 07 02 FF"}, {120, "81 99 CC 01 FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}, {105, "90 61 41 FF"}, {125, "90 61 41 FF"}}},
    {"PowerOnAcceptedWhileOff",
     {{0, "81 01 04 00 03 FF"}, {100, "81 01 04 00 02 FF"}, {200, "81 01 04 07 02 FF"}},
     {{5, "90 41 FF"},
      {55, "90 51 FF"},
      {105, "90 41 FF"},
      {155, "90 51 FF"},
      {205, "90 41 FF"},
      {255, "90 51 FF"}}},
    {"InquiryAnsweredWhileOff",
     {{0, "81 01 04 00 03 FF"}, {100, "81 09 04 00 FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}, {100, "90 50 03 FF"}}},
    {"CancelHeldCommand",
     {{0, "81 01 04 07 02 FF"}, {10, "81 21 FF"}},
     {{5, "90 41 FF"}, {15, "90 61 04 FF"}}},
    {"CancelEmptySocket", {{0, "81 22 FF"}}, {{5, "90 62 05 FF"}}},
    {"CancelAfterCompletion",
     {{0, "81 01 04 07 02 FF"}, {60, "81 21 FF"}},
     {{5, "90 41 FF"}, {55, "90 51 FF"}, {65, "90 61 05 FF"}}},
    {"SecondSocketWhenFirstBusy",
     {{0, "81 01 04 07 02 FF"}, {1, "81 01 04 07 03 FF"}},
     {{5, "90 41 FF"}, {6, "90 42 FF"}, {55, "90 51 FF"}, {56, "90 52 FF"}}},
    {"BufferFullWhenBothBusy",
     {{0, "81 01 04 07 02 FF"}, {1, "81 01 04 07 03 FF"}, {2, "81 01 04 07 00 FF"}},
     {{5, "90 41 FF"}, {6, "90 42 FF"}, {7, "90 60 03 FF"}, {55, "90 51 FF"}, {56, "90 52 FF"}}},
    {"SocketFreeAgainAfterCompletion",
     {{0, "81 01 04 07 02 FF"}, {1, "81 01 04 07 03 FF"}, {60, "81 01 04 07 00 FF"}},
     {{5, "90 41 FF"},
      {6, "90 42 FF"},
      {55, "90 51 FF"},
      {56, "90 52 FF"},
      {65, "90 41 FF"},
      {115, "90 51 FF"}}},
    {"CancelSecondSocketKeepsFirst",
     {{0, "81 01 04 07 02 FF"}, {1, "81 01 04 07 03 FF"}, {10, "81 22 FF"}},
     {{5, "90 41 FF"}, {6, "90 42 FF"}, {15, "90 62 04 FF"}, {55, "90 51 FF"}}},
    {"NoCameraAtAddress4", {{0, "84 09 04 00 FF"}, {1, "84 01 04 07 02 FF"}}, {}},
    {"NoCameraAtAddress7", {{0, "87 01 00 01 FF"}}, {}},
    {"StrayBytesIgnored", {{0, "12 34 FF 81 09 04 00 FF"}}, {{0, "90 50 02 FF"}}},
    {"StrayBytesWithoutTerminatorSkipped", {{0, "12 34 81 09 04 00 FF"}}, {{0, "90 50 02 FF"}}},
    {"ReplyHeadersIgnored", {{0, "90 41 FF"}}, {}},
    {"PanTiltMoveTakesDistanceOverSpeed",
     // pan 0 -> 300 at speed 18h: 300 / (24 * 0.1) = 125 ms after the acknowledge
     {{0, "81 01 06 02 18 14 00 01 02 0C 00 00 00 00 FF"}},
     {{5, "90 41 FF"}, {130, "90 51 FF"}}},
    {"PanTiltMoveSlowerAtLowSpeed",
     // tilt 0 -> 100 at speed 1: 100 / 0.1 = 1000 ms
     {{0, "81 01 06 02 18 01 00 00 00 00 00 00 06 04 FF"}},
     {{5, "90 41 FF"}, {1005, "90 51 FF"}}},
    {"PanTiltBadSpeed",
     {{0, "81 01 06 02 00 14 00 00 00 00 00 00 00 00 FF"}},
     {{5, "90 60 02 FF"}}},
    {"PanTiltHomeFromHome", {{0, "81 01 06 04 FF"}}, {{5, "90 41 FF"}, {5, "90 51 FF"}}},
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name on
// failure instead of a dump of the struct.
void PrintTo(const ExchangeCase &c, std::ostream *os) {
    *os << c.name;
}

// Carries no state of its own; it exists to bind the row type to the test below.
class ChainExchangeTest : public testing::TestWithParam<ExchangeCase> {};

// Builds a new chain for the row, so sockets, power state and positions left by another row cannot
// affect it.
TEST_P(ChainExchangeTest, RepliesMatch) {
    ChainConfig config;
    // The table depends on this count: the address set answer is 3 + 1 = 04, camera 3 must answer
    // as B0, and addresses 4 and 7 must lie beyond the end of the chain.
    config.cameras = 3;
    // The expected times are literals worked out from this delay and the completion time below, so
    // changing either one means recalculating the table.
    config.ackDelayMs = 5;
    config.completionMs = 50;
    Chain chain(config);
    // Times and bytes are compared exactly and the lists must have equal length, so an extra,
    // missing or reordered reply fails as surely as a wrong one.
    EXPECT_EQ(run(chain, GetParam().inputs), GetParam().expected);
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ChainExchangeTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The command takes 9 bytes and the inquiry 5, so the cut runs from 1 to 13. It falls inside both
// messages as well as between them, at 9.
TEST(ChainExchange, InputSplitAnywhereGivesSameReplies) {
    const std::string message = "81 01 04 47 01 02 03 04 FF 81 09 04 47 FF";
    const auto bytes = hex(message);
    ChainConfig config;
    // Starting at 1 and stopping before the size keeps both pieces non-empty.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        // A new chain for each cut, otherwise the command from the previous cut would still hold
        // socket 1 and the acknowledge would come from socket 2.
        Chain chain(config);
        chain.receive(std::span(bytes).first(cut), 0);
        chain.receive(std::span(bytes).subspan(cut), 0);
        // The inquiry reply already carries 01 02 03 04 at time 0, before the acknowledge at 5:
        // the position is stored on receipt, not on completion.
        const std::vector<Timed> expected = {
            {0, "90 50 01 02 03 04 FF"}, {5, "90 41 FF"}, {55, "90 51 FF"}};
        EXPECT_EQ(drain(chain), expected) << "cut after byte " << cut;
    }
}

TEST(ChainExchange, ByteByByteInput) {
    Chain chain(ChainConfig{});
    // The span covers the loop variable, which lasts for one iteration, so the chain has to take
    // the byte before receive returns and gather the message across six calls.
    for (std::uint8_t byte : hex("81 01 04 07 02 FF"))
        chain.receive(std::span(&byte, 1), 0);
    const std::vector<Timed> expected = {{5, "90 41 FF"}, {55, "90 51 FF"}};
    EXPECT_EQ(drain(chain), expected);
}

TEST(ChainExchange, RejectsChainsOutsideOneToSeven) {
    // The nearest values on both sides of the permitted range, plus a negative one.
    for (int cameras : {0, 8, -1}) {
        ChainConfig config;
        config.cameras = cameras;
        // The check sits in the constructor, so a chain of a bad length never comes into being.
        // The streamed number tells which value was accepted.
        EXPECT_THROW(Chain{config}, std::invalid_argument) << cameras;
    }
}

// The request carries 01 as the first address to hand out and comes back with the next free one: a
// single camera gives 02, seven cameras give 08.
TEST(ChainExchange, AddressSetAnswerFollowsChainLength) {
    for (int cameras = 1; cameras <= kMaxCameras; ++cameras) {
        ChainConfig config;
        config.cameras = cameras;
        Chain chain(config);
        // The cast is required, because cameras + 1 is an int and a braced list of bytes does not
        // allow narrowing.
        const std::vector<Timed> expected = {
            {0, toHex({0x88, 0x30, static_cast<std::uint8_t>(cameras + 1), 0xFF})}};
        EXPECT_EQ(exchange(chain, "88 30 01 FF", 0), expected);
    }
}

}  // namespace
}  // namespace sim::test
