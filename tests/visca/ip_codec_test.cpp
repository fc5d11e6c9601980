// VISCA over IP: the 8-byte header around a message, known-answer datagrams both ways and
// every malformed datagram named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/visca/visca_test_util.h"
#include "visca/ip_codec.h"
#include "visca/text.h"

namespace visca::test {
namespace {

using ip::PayloadType;
using ip::Problem;

// Checks the wrapping of VISCA messages into datagrams and the way back, comparing bytes as hex
// text so that a failure can be read directly. One table of good datagrams serves both directions:
// encode must produce the datagram column, and decode must recover the type, sequence and payload
// from it. A second table holds malformed datagrams with the problem and the text expected for
// each. The remaining tests choose a payload type from a message and name the control payloads.
std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string text;
    appendBytes(text, bytes);
    return text;
}

// In a datagram the type takes two bytes, the payload length two and the sequence number four,
// then the payload follows. For the Inquiry row that is 01 10, 00 05, 01 02 03 04 and the five
// bytes of the message.
struct EncodeCase {
    const char *name;
    PayloadType type;
    // The rows use values whose four bytes differ or are all set, so a swapped byte order or a
    // number cut to fewer bits shows up.
    std::uint32_t sequence;
    const char *payload;
    const char *datagram;
};

// clang-format off
const EncodeCase kEncodeCases[] = {
    {"Command",       PayloadType::Command,        1,          "81 01 04 00 02 FF",
                      "01 00 00 06 00 00 00 01 81 01 04 00 02 FF"},
    {"Inquiry",       PayloadType::Inquiry,        0x01020304, "81 09 04 00 FF",
                      "01 10 00 05 01 02 03 04 81 09 04 00 FF"},
    {"Reply",         PayloadType::Reply,          0xFFFFFFFF, "90 50 02 FF",
                      "01 11 00 04 FF FF FF FF 90 50 02 FF"},
    {"DeviceSetting", PayloadType::DeviceSetting,  7,          "88 30 01 FF",
                      "01 20 00 04 00 00 00 07 88 30 01 FF"},
    {"ControlReset",  PayloadType::ControlCommand, 0,          "01",
                      "02 00 00 01 00 00 00 00 01"},
    {"ControlError",  PayloadType::ControlReply,   0x100,      "0F 01",
                      "02 01 00 02 00 00 01 00 0F 01"},
    {"SixteenBytes",  PayloadType::Command,        2,
                      "81 01 04 47 01 02 03 04 05 06 07 08 09 0A 0B FF",
                      "01 00 00 10 00 00 00 02 81 01 04 47 01 02 03 04 05 06 07 08 09 0A 0B FF"},
};
// clang-format on

class IpEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(IpEncode, WritesTheHeaderBigEndianBeforeThePayload) {
    const EncodeCase &c = GetParam();
    ip::Datagram d;
    ASSERT_TRUE(ip::encode(c.type, c.sequence, bytesOf(c.payload), d));
    EXPECT_EQ(hexOf(d.view()), c.datagram);
}

TEST_P(IpEncode, ReadsBackWhatItWrote) {
    const EncodeCase &c = GetParam();
    // The bytes stay in a variable until the last check, so a payload that merely views them is
    // still valid when it is compared.
    const std::vector<std::uint8_t> datagram = bytesOf(c.datagram);
    const ip::Unpacked u = ip::decode(datagram);
    // Stops here with the decoder's own explanation, as the fields below mean nothing after a
    // failed decode.
    ASSERT_EQ(u.problem, Problem::None) << ip::problemText(u);
    EXPECT_EQ(u.payloadType(), c.type);
    EXPECT_EQ(u.sequence, c.sequence);
    EXPECT_EQ(hexOf(u.payload), c.payload);
}

// The name column becomes part of the test name, so it must be unique within the table and made of
// letters, digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Datagrams, IpEncode, ::testing::ValuesIn(kEncodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A payload has 1 to 16 bytes; 0 and 17 are the nearest lengths outside. A refused encode returns
// false and leaves size at 0, so the datagram holds nothing that could be sent.
TEST(IpEncode, RefusesAnEmptyOrOverlongPayload) {
    ip::Datagram d;
    EXPECT_FALSE(ip::encode(PayloadType::Command, 1, {}, d));
    EXPECT_EQ(d.size, 0u);
    const std::vector<std::uint8_t> seventeen(17, 0x01);
    EXPECT_FALSE(ip::encode(PayloadType::Command, 1, seventeen, d));
    EXPECT_EQ(d.size, 0u);
}

struct BadCase {
    const char *name;
    const char *datagram;
    // A datagram can break several rules, and the row fixes which one is reported. LengthTooLarge
    // announces 17 bytes while 3 follow, and the answer is PayloadTooLong, not LengthMismatch. A
    // new check placed earlier in decode can change these results.
    Problem problem;
    const char *text;
};

// clang-format off
const BadCase kBadCases[] = {
    {"Empty",          "",                                   Problem::Short,
     "short datagram: 0 bytes, the header alone takes 8"},
    {"HeaderCut",      "01 11 00 03 00",                     Problem::Short,
     "short datagram: 5 bytes, the header alone takes 8"},
    {"HeaderOnly",     "01 11 00 00 00 00 00 01",            Problem::EmptyPayload,
     "datagram announces an empty payload"},
    {"LengthTooLarge", "01 11 00 11 00 00 00 01 90 41 FF",   Problem::PayloadTooLong,
     "datagram announces a payload of 17 bytes, more than 16"},
    {"LengthHuge",     "01 11 FF FF 00 00 00 01 90 41 FF",   Problem::PayloadTooLong,
     "datagram announces a payload of 65535 bytes, more than 16"},
    {"FewerBytes",     "01 11 00 04 00 00 00 01 90 41 FF",   Problem::LengthMismatch,
     "length mismatch: the header announces 4 bytes, 3 follow"},
    {"MoreBytes",      "01 11 00 02 00 00 00 01 90 41 FF",   Problem::LengthMismatch,
     "length mismatch: the header announces 2 bytes, 3 follow"},
    {"UnknownType",    "03 00 00 03 00 00 00 01 90 41 FF",   Problem::UnknownType,
     "unknown payload type 0x0300"},
    {"NearType",       "01 12 00 03 00 00 00 01 90 41 FF",   Problem::UnknownType,
     "unknown payload type 0x0112"},
};
// clang-format on

class IpDecodeBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(IpDecodeBad, NamesTheProblemAndHandsNoPayloadOn) {
    const BadCase &c = GetParam();
    const ip::Unpacked u = ip::decode(bytesOf(c.datagram));
    EXPECT_EQ(u.problem, c.problem);
    // The payload stays empty with each of these problems, even where message bytes did follow the
    // header, so a caller cannot pass on part of a bad datagram.
    EXPECT_TRUE(u.payload.empty());
    EXPECT_EQ(ip::problemText(u), c.text);
}

INSTANTIATE_TEST_SUITE_P(Datagrams, IpDecodeBad, ::testing::ValuesIn(kBadCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct TypeCase {
    const char *message;
    PayloadType type;
};

// The broadcast header 88 decides first: 88 01 00 01 FF is a device setting although its second
// byte is that of a command. With a camera's header, a second byte of 09 makes an inquiry, and
// both 01 and 21 give a command.
TEST(IpPayloadType, FollowsTheMessageShape) {
    // clang-format off
    const TypeCase cases[] = {
        {"81 01 04 00 02 FF", PayloadType::Command},
        {"81 09 04 00 FF",    PayloadType::Inquiry},
        {"83 09 04 47 FF",    PayloadType::Inquiry},
        {"88 30 01 FF",       PayloadType::DeviceSetting},
        {"88 01 00 01 FF",    PayloadType::DeviceSetting},
        {"81 21 FF",          PayloadType::Command},
    };
    // clang-format on
    for (const TypeCase &c : cases)
        EXPECT_EQ(ip::typeForMessage(bytesOf(c.message)), c.type) << c.message;
}

TEST(IpControl, NamesTheControlPayloads) {
    EXPECT_EQ(ip::controlOf(bytesOf("01")), ip::Control::ResetOrAcknowledge);
    EXPECT_EQ(ip::controlOf(bytesOf("0F 01")), ip::Control::SequenceError);
    EXPECT_EQ(ip::controlOf(bytesOf("0F 02")), ip::Control::MessageError);
    // A first byte of 0F is not enough: the second one must be a known error, else the result is
    // Unknown.
    EXPECT_EQ(ip::controlOf(bytesOf("0F 03")), ip::Control::Unknown);
    // The payload 01 is the same in both directions, so the name also depends on the payload type:
    // in a control reply it means acknowledge.
    EXPECT_STREQ(ip::controlName(ip::Control::ResetOrAcknowledge, PayloadType::ControlReply),
                 "acknowledge");
    EXPECT_STREQ(ip::controlName(ip::Control::SequenceError, PayloadType::ControlReply),
                 "sequence number error");
    EXPECT_STREQ(ip::payloadTypeName(0x0120), "VISCA device setting command");
    // This takes the raw number from the wire, which may be no known type; callers must expect a
    // null pointer before printing the name.
    EXPECT_EQ(ip::payloadTypeName(0x0121), nullptr);
}

}  // namespace
}  // namespace visca::test
