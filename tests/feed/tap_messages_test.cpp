// Whole messages through the tap: each becomes one record with its kind, camera, socket and
// meaning, in either direction.
#include <gtest/gtest.h>

#include "tests/feed/tap_recorder.h"

namespace feedtest {
namespace {

using feed::Kind;
using visca::Direction;

struct MessageCase {
    const char *name;
    Direction direction;
    // Hex text, which the recorder turns into bytes before they reach the tap.
    const char *bytes;
    Kind kind;
    // 0 where the record belongs to no single camera, as for Address Set or bytes that are not a
    // message.
    int camera;
    // 0 where the message names no socket: "90 60 02 FF" gives 0, "90 61 03 FF" gives 1.
    int socket;
    const char *decoded;
};

// clang-format off
const MessageCase kMessages[] = {
    {"ZoomTele",         Direction::ToCamera,   "81 01 04 07 02 FF", Kind::Command,     1, 0, "Zoom Tele"},
    {"PowerOnCamera3",   Direction::ToCamera,   "83 01 04 00 02 FF", Kind::Command,     3, 0, "Power on"},
    {"Cancel",           Direction::ToCamera,   "82 21 FF",          Kind::Command,     2, 1, "Cancel, socket 1"},
    {"AddressSet",       Direction::ToCamera,   "88 30 01 FF",       Kind::AddressSet,  0, 0, "Address Set"},
    {"PowerInquiry",     Direction::ToCamera,   "81 09 04 00 FF",    Kind::Inquiry,     1, 0, "Power inquiry"},
    {"UnknownInquiry",   Direction::ToCamera,   "81 09 04 10 FF",    Kind::Inquiry,     1, 0, "unknown inquiry 0x10"},
    {"NotAMessage",      Direction::ToCamera,   "81 01 04",          Kind::Other,       0, 0, "not a message: 81 01 04"},
    {"Acknowledge",      Direction::FromCamera, "90 41 FF",          Kind::Acknowledge, 1, 1, "Acknowledge, socket 1"},
    {"Completion",       Direction::FromCamera, "A0 52 FF",          Kind::Completion,  2, 2, "Completion, socket 2"},
    {"SyntaxError",      Direction::FromCamera, "90 60 02 FF",       Kind::Error,       1, 0, "Error: syntax"},
    {"BufferFull",       Direction::FromCamera, "B0 61 03 FF",       Kind::Error,       3, 1, "Error: command buffer full, socket 1"},
    {"AddressSetReply",  Direction::FromCamera, "88 30 02 FF",       Kind::AddressSet,  0, 0, "Address Set reply, next address 2"},
    {"AnswerUnasked",    Direction::FromCamera, "90 50 02 FF",       Kind::Answer,      1, 0, "answer to nothing asked: 02"},
    {"UnknownReply",     Direction::FromCamera, "90 77 FF",          Kind::Other,       1, 0, "unknown reply 90 77 FF"},
};
// clang-format on

class TapMessage : public ::testing::TestWithParam<MessageCase> {};

// A reply's header is 0x80 plus 16 times the camera, so in "A0 52 FF" the A0 gives camera 2, the 5
// a completion and the last digit socket 2. Frames to a camera carry its number in the low digit
// instead: 83 is camera 3.
TEST_P(TapMessage, BecomesOneRecordWithItsMeaning) {
    const MessageCase &c = GetParam();
    Recorder r;
    if (c.direction == Direction::ToCamera) {
        r.sent(c.bytes, 4, 1000);
    } else {
        r.received(c.bytes, 4, 1000);
    }
    // Bytes that form no message are expected to give a record too, of kind Other, so the count is
    // one for each row of the table.
    ASSERT_EQ(r.records.size(), 1u);
    const Kept &k = r.records[0];
    EXPECT_EQ(k.direction, c.direction);
    EXPECT_EQ(k.link, 4);
    EXPECT_EQ(k.timeUs, 1000);
    EXPECT_EQ(k.kind, c.kind) << feed::kindName(k.kind);
    EXPECT_EQ(k.camera, c.camera);
    EXPECT_EQ(k.socket, c.socket);
    // Passing the text through hex and hexOf brings it to the recorder's own form, upper case with
    // single spaces, so the table's spacing cannot cause a mismatch.
    EXPECT_EQ(k.bytes, hexOf(hex(c.bytes)));
    EXPECT_EQ(k.decoded, c.decoded);
    EXPECT_FALSE(k.overlong);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, TapMessage, ::testing::ValuesIn(kMessages),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace feedtest
