// A setting command followed by its inquiry answers the new value; every inquiry code
// the inquiry panel sends gets an answer of its standard shape.
#include <gtest/gtest.h>

#include "chain_test_util.h"

namespace sim::test {
namespace {

// The command's own replies are not part of the row; what counts is the answer to the inquiry
// asked afterwards.
struct RoundTrip {
    const char *name;
    const char *command;
    const char *inquiry;
    const char *answer;
};

void PrintTo(const RoundTrip &c, std::ostream *os) {
    *os << c.name;
}

// Values travel as one hex digit per byte. In PanTiltAbsolute the pan 0F 0F 0F 06 is FFF6h, or -10
// as a signed 16-bit number, and the tilt 00 00 01 00 is 0010h, or 16. PanTiltClampedToRange asks
// for 7FFFh = 32767 and reads back 08DBh = 2267. The rows named Untouched or ChangesNothing expect
// the starting value, which shows that a write reached neither another register or camera nor the
// setting it was malformed for.
const RoundTrip kRoundTrips[] = {
    {"PowerOff", "81 01 04 00 03 FF", "81 09 04 00 FF", "90 50 03 FF"},
    {"ZoomDirect", "81 01 04 47 01 02 03 04 FF", "81 09 04 47 FF", "90 50 01 02 03 04 FF"},
    {"DigitalZoomOn", "81 01 04 06 02 FF", "81 09 04 06 FF", "90 50 02 FF"},
    {"DigitalZoomPosition", "81 01 04 46 00 00 01 02 FF", "81 09 04 46 FF", "90 50 00 00 01 02 FF"},
    {"FocusDirect", "81 01 04 48 0A 0B 0C 0D FF", "81 09 04 48 FF", "90 50 0A 0B 0C 0D FF"},
    {"FocusManual", "81 01 04 38 03 FF", "81 09 04 38 FF", "90 50 03 FF"},
    {"WhiteBalanceMode", "81 01 04 35 05 FF", "81 09 04 35 FF", "90 50 05 FF"},
    {"RedGain", "81 01 04 43 00 00 0A 0B FF", "81 09 04 43 FF", "90 50 00 00 0A 0B FF"},
    {"BlueGain", "81 01 04 44 00 00 01 0F FF", "81 09 04 44 FF", "90 50 00 00 01 0F FF"},
    {"AeMode", "81 01 04 39 03 FF", "81 09 04 39 FF", "90 50 03 FF"},
    {"Shutter", "81 01 04 4A 00 00 01 05 FF", "81 09 04 4A FF", "90 50 00 00 01 05 FF"},
    {"Iris", "81 01 04 4B 00 00 00 09 FF", "81 09 04 4B FF", "90 50 00 00 00 09 FF"},
    {"Gain", "81 01 04 4C 00 00 00 04 FF", "81 09 04 4C FF", "90 50 00 00 00 04 FF"},
    {"Bright", "81 01 04 4D 00 00 01 01 FF", "81 09 04 4D FF", "90 50 00 00 01 01 FF"},
    {"ExposureCompensation", "81 01 04 4E 00 00 00 0C FF", "81 09 04 4E FF",
     "90 50 00 00 00 0C FF"},
    {"GainLimit", "81 01 04 2C 0A FF", "81 09 04 2C FF", "90 50 0A FF"},
    {"Register", "81 01 04 24 10 03 0F FF", "81 09 04 24 10 FF", "90 50 03 0F FF"},
    {"OtherRegisterUntouched", "81 01 04 24 10 03 0F FF", "81 09 04 24 11 FF", "90 50 00 00 FF"},
    {"MemorySave", "81 01 04 23 02 01 02 03 04 FF", "81 09 04 23 02 FF", "90 50 01 02 03 04 FF"},
    {"CameraId", "81 01 04 22 0F 0E 0D 0C FF", "81 09 04 22 FF", "90 50 0F 0E 0D 0C FF"},
    {"Flip", "81 01 04 66 02 FF", "81 09 04 66 FF", "90 50 02 FF"},
    {"Mirror", "81 01 04 61 02 FF", "81 09 04 61 FF", "90 50 02 FF"},
    {"Freeze", "81 01 04 62 02 FF", "81 09 04 62 FF", "90 50 02 FF"},
    {"PictureEffect", "81 01 04 63 04 FF", "81 09 04 63 FF", "90 50 04 FF"},
    {"Mute", "81 01 04 75 02 FF", "81 09 04 75 FF", "90 50 02 FF"},
    {"Display", "81 01 04 15 02 FF", "81 09 04 15 FF", "90 50 02 FF"},
    {"TitleDisplay", "81 01 04 74 02 FF", "81 09 04 74 FF", "90 50 02 FF"},
    {"MemoryRecall", "81 01 04 3F 02 05 FF", "81 09 04 3F FF", "90 50 05 FF"},
    {"PrivacyMaskPosition", "81 01 04 7B 03 01 02 03 04 FF", "81 09 04 7B 03 FF",
     "90 50 01 02 03 04 FF"},
    {"WrongLengthChangesNothing", "81 01 04 47 01 02 FF", "81 09 04 47 FF", "90 50 00 00 00 00 FF"},
    {"NotNibblesChangesNothing", "81 01 04 47 01 02 30 04 FF", "81 09 04 47 FF",
     "90 50 00 00 00 00 FF"},
    {"OtherCameraUntouched", "82 01 04 47 01 02 03 04 FF", "81 09 04 47 FF",
     "90 50 00 00 00 00 FF"},
    {"PanTiltAbsolute", "81 01 06 02 18 14 0F 0F 0F 06 00 00 01 00 FF", "81 09 06 12 FF",
     "90 50 0F 0F 0F 06 00 00 01 00 FF"},
    {"PanTiltClampedToRange", "81 01 06 02 18 14 07 0F 0F 0F 00 00 00 00 FF", "81 09 06 12 FF",
     "90 50 00 08 0D 0B 00 00 00 00 FF"},
    {"ImageRegister", "81 99 AB 01 02 03 04 0A 05 FF", "81 09 99 AB 01 02 03 04 FF",
     "90 50 0A 05 FF"},
};

// Ties the row type to the test and its table; it holds no shared state.
class ChainRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(ChainRoundTripTest, InquiryAnswersNewValue) {
    ChainConfig config;
    // OtherCameraUntouched needs a camera 2 that really takes the command; on a chain of one, the
    // row would pass without proving anything.
    config.cameras = 2;
    Chain chain(config);
    // Runs the command to its end and discards the replies, so a refused command shows up here
    // only through the value read back.
    exchange(chain, GetParam().command, 0);
    // Asking at 10000 leaves time for the longest move in the table: 2267 units at 2.4 per ms take
    // about 945 ms. The inquiry is answered without delay, hence the same time in the reply.
    const std::vector<Timed> expected = {{10000, GetParam().answer}};
    EXPECT_EQ(exchange(chain, GetParam().inquiry, 10000), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ChainRoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChainState, PanTiltPositionBetweenStartAndEnd) {
    Chain chain(ChainConfig{});
    // pan 0 -> 300 at 2.4 units/ms, moving from 5 ms to 130 ms
    chain.receive(hex("81 01 06 02 18 14 00 01 02 0C 00 00 00 00 FF"), 0);
    const struct {
        TimeMs at;
        const char *answer;
    } kSamples[] = {
        {0, "90 50 00 00 00 00 00 00 00 00 FF"},
        {67.5, "90 50 00 00 09 06 00 00 00 00 FF"},
        {130, "90 50 00 01 02 0C 00 00 00 00 FF"},
    };
    // The samples share one moving chain, so they have to stay in ascending time.
    for (const auto &sample : kSamples) {
        // Brings the chain up to the sample time and discards the acknowledge or completion due by
        // then, so they do not mix with the inquiry's reply.
        drain(chain, sample.at);
        chain.receive(hex("81 09 06 12 FF"), sample.at);
        // The limit matters: without it the drain would run on to the completion at 130 and spoil
        // the later samples.
        const auto replies = drain(chain, sample.at);
        // Guards the call to back, which is undefined on an empty vector.
        ASSERT_FALSE(replies.empty()) << sample.at;
        EXPECT_EQ(replies.back().bytes, sample.answer) << sample.at;
    }
}

// The cancel arrives halfway, at 150 units. Asked at 1000, long after the move would have reached
// 300 at 130, the position is still 0096h, so the stop is lasting.
TEST(ChainState, CancelStopsPanTiltWhereItIs) {
    Chain chain(ChainConfig{});
    run(chain, {{0, "81 01 06 02 18 14 00 01 02 0C 00 00 00 00 FF"}, {67.5, "81 21 FF"}});
    const std::vector<Timed> expected = {{1000, "90 50 00 00 09 06 00 00 00 00 FF"}};
    EXPECT_EQ(exchange(chain, "81 09 06 12 FF", 1000), expected);
}

struct ShapeCase {
    std::uint8_t code;
    // Counts the value alone, without the two leading bytes and the final FF.
    std::size_t valueBytes;
};

// Lengths follow the standard answer shapes; codes without a known shape answer one byte.
const ShapeCase kShapes[] = {
    {0x00, 1}, {0x47, 4}, {0x06, 1}, {0x36, 1}, {0x46, 4}, {0x38, 1}, {0x48, 4}, {0x28, 4},
    {0x58, 1}, {0x57, 1}, {0x27, 4}, {0x11, 1}, {0x35, 1}, {0x43, 4}, {0x44, 4}, {0x39, 1},
    {0x5A, 1}, {0x4A, 4}, {0x4B, 4}, {0x4C, 4}, {0x2C, 1}, {0x4D, 4}, {0x3E, 1}, {0x4E, 4},
    {0x33, 1}, {0x59, 1}, {0x29, 4}, {0x5D, 1}, {0x3D, 1}, {0x42, 4}, {0x52, 1}, {0x53, 1},
    {0x5B, 1}, {0x5E, 1}, {0x5F, 1}, {0x61, 1}, {0x62, 1}, {0x63, 1}, {0x66, 1}, {0x01, 1},
    {0x51, 1}, {0x15, 1}, {0x75, 1}, {0x22, 4}, {0x3F, 1}, {0x74, 1}, {0x1B, 1}, {0x1C, 1},
    {0x77, 1}, {0x79, 1}, {0x6F, 1}, {0x02, 1}, {0x17, 1}, {0x20, 1}, {0x21, 1}, {0x2D, 1},
    {0x31, 1}, {0x3B, 1}, {0x50, 1}, {0x69, 1}, {0x6A, 1}, {0x6B, 1}, {0x6C, 1}, {0x6D, 1},
    {0x6E, 1},
};

// One chain serves all the codes at time 0. Inquiries take no socket and are answered at once, so
// a poll after each returns that reply and nothing is left for the next.
TEST(ChainState, EveryPanelInquiryGetsItsShape) {
    Chain chain(ChainConfig{});
    for (const ShapeCase &shape : kShapes) {
        // The message has no room for an index, which is why a code such as 24, which answers an
        // error without one, is not in the table.
        chain.receive(std::vector<std::uint8_t>{0x81, 0x09, 0x04, shape.code, 0xFF}, 0);
        const auto replies = chain.poll(0);
        // The code is widened to int for printing, since a byte-sized integer would be streamed as
        // a character.
        ASSERT_EQ(replies.size(), 1u) << std::hex << int{shape.code};
        const auto &bytes = replies.front().bytes;
        // Two leading bytes plus FF make 3, so code 47 with 4 value bytes gives a reply of 7.
        EXPECT_EQ(bytes.size(), shape.valueBytes + 3) << std::hex << int{shape.code};
        // The braces build a vector from a pair of iterators, here the first two bytes of the
        // reply.
        EXPECT_EQ(toHex({bytes.begin(), bytes.begin() + 2}), "90 50") << int{shape.code};
    }
}

// These settings fit in two hex digits, so the upper two of their four value bytes stay zero. A
// new chain is read, so it is the starting values that are checked.
TEST(ChainState, GainShapesStartWithTwoZeroBytes) {
    Chain chain(ChainConfig{});
    for (std::uint8_t code : {0x43, 0x44, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x42, 0x46}) {
        chain.receive(std::vector<std::uint8_t>{0x81, 0x09, 0x04, code, 0xFF}, 0);
        const auto replies = chain.poll(0);
        ASSERT_EQ(replies.size(), 1u);
        // Index 2 is the first value byte, following 90 50.
        EXPECT_EQ(replies.front().bytes[2], 0x00) << std::hex << int{code};
        EXPECT_EQ(replies.front().bytes[3], 0x00) << std::hex << int{code};
    }
}

}  // namespace
}  // namespace sim::test
