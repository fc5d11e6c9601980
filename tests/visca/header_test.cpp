// Header bytes and the nibble codec.
#include <gtest/gtest.h>

#include "visca/header.h"
#include "visca/nibbles.h"

namespace visca {
namespace {

// Checks the arithmetic that turns camera addresses into header bytes and back, the test for bytes
// that may open a message, and the packing of numbers into one hex digit per byte.
TEST(Header, CommandHeaderIs80PlusTheAddress) {
    EXPECT_EQ(commandHeader(1), 0x81);
    EXPECT_EQ(commandHeader(7), 0x87);
    EXPECT_EQ(commandReceiver(0x83), 3);
    EXPECT_EQ(commandReceiver(kBroadcastHeader), kBroadcastAddress);
}

TEST(Header, ReplyHeaderIs80PlusSixteenTimesTheAddress) {
    EXPECT_EQ(replyHeader(1), 0x90);
    EXPECT_EQ(replyHeader(2), 0xA0);
    EXPECT_EQ(replyHeader(7), 0xF0);
    for (int camera = 1; camera <= kMaxCameraAddress; ++camera)
        EXPECT_EQ(replySender(replyHeader(camera)), camera);
    // A broadcast header names no single camera, so the sender reads as 0, outside the addresses 1
    // to kMaxCameraAddress.
    EXPECT_EQ(replySender(kBroadcastHeader), 0);
}

TEST(Header, OnlyTopBitBytesOtherThanTheTerminatorOpenAMessage) {
    EXPECT_TRUE(isHeader(0x80));
    EXPECT_TRUE(isHeader(0xFE));
    EXPECT_FALSE(isHeader(0xFF));
    EXPECT_FALSE(isHeader(0x7F));
    EXPECT_FALSE(isHeader(0x00));
}

TEST(Nibbles, PutAndReadBackMostSignificantFirst) {
    std::uint8_t out[4] = {};
    putNibbles(0x2A5C, 4, out);
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], 0x0A);
    EXPECT_EQ(out[2], 0x05);
    EXPECT_EQ(out[3], 0x0C);
    EXPECT_EQ(readNibbles(out), 0x2A5Cu);
    std::vector<std::uint8_t> appended;
    // Two places hold only the low two digits of 0x1F5: F and 5 are written, the 1 is cut off.
    appendNibbles(appended, 0x1F5, 2);
    EXPECT_EQ(appended, (std::vector<std::uint8_t>{0x0F, 0x05}));
}

TEST(Nibbles, AByteAboveOFIsNotANibble) {
    // 0x10 is the first value past a nibble; it makes the whole read fail instead of being masked
    // to 0.
    const std::uint8_t bytes[] = {0x01, 0x10};
    EXPECT_FALSE(readNibbles(bytes).has_value());
}

}  // namespace
}  // namespace visca
