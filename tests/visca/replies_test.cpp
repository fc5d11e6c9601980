// Reply kinds, sockets and error names, each reply shape a row.
#include <gtest/gtest.h>

#include "tests/visca/visca_test_util.h"
#include "visca/replies.h"

namespace visca::test {
namespace {

// Checks how replies are sorted and worded. Each row is used twice: classifyReply sorts the bare
// bytes without any history, then a fresh Decoder turns the same bytes into text. The remaining
// tests cover the name tables, an error code without a name, and byte shapes that fit no kind.
struct ReplyCase {
    const char *name;
    const char *bytes;
    ReplyKind kind;
    // Taken from the header, so A0 gives 2 and F0 gives 7; the broadcast header 88 names no camera
    // and gives 0.
    int camera;
    // The low digit of the second byte: 42 is socket 2, while 50 and 60 carry 0, for no socket,
    // which the text then leaves out.
    int socket;
    const char *error;  // nullptr: no error name
    const char *text;   // decoded with nothing asked
};

void PrintTo(const ReplyCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const ReplyCase kReplies[] = {
    {"Acknowledge1",       "90 41 FF",    ReplyKind::Acknowledge, 1, 1, nullptr, "Acknowledge, socket 1"},
    {"Acknowledge2",       "A0 42 FF",    ReplyKind::Acknowledge, 2, 2, nullptr, "Acknowledge, socket 2"},
    {"Completion1",        "90 51 FF",    ReplyKind::Completion,  1, 1, nullptr, "Completion, socket 1"},
    {"Completion2",        "F0 52 FF",    ReplyKind::Completion,  7, 2, nullptr, "Completion, socket 2"},
    {"CompletionNoSocket", "90 50 FF",    ReplyKind::Completion,  1, 0, nullptr, "Completion"},
    {"AnswerData",         "90 50 02 FF", ReplyKind::Answer,      1, 0, nullptr, "answer to nothing asked: 02"},
    {"MessageLength",      "90 60 01 FF", ReplyKind::Error,       1, 0, "message length", "Error: message length"},
    {"Syntax",             "90 60 02 FF", ReplyKind::Error,       1, 0, "syntax", "Error: syntax"},
    {"BufferFull",         "90 60 03 FF", ReplyKind::Error,       1, 0, "command buffer full", "Error: command buffer full"},
    {"Cancelled",          "90 61 04 FF", ReplyKind::Error,       1, 1, "command cancelled", "Error: command cancelled, socket 1"},
    {"NoSocket",           "90 61 05 FF", ReplyKind::Error,       1, 1, "no socket", "Error: no socket, socket 1"},
    {"NotExecutable",      "90 61 41 FF", ReplyKind::Error,       1, 1, "command not executable", "Error: command not executable, socket 1"},
    {"AddressSet",         "88 30 04 FF", ReplyKind::AddressSet,  0, 0, nullptr, "Address Set reply, next address 4"},
};
// clang-format on

class Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, SortsIntoKindSocketAndError) {
    const ReplyCase &c = GetParam();
    const auto bytes = bytesOf(c.bytes);
    const Reply reply = classifyReply(bytes);
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(reply.camera, c.camera);
    EXPECT_EQ(reply.socket, c.socket);
    // Rows without an error name make no claim about errorCode.
    if (c.error != nullptr) {
        ASSERT_NE(errorName(reply.errorCode), nullptr);
        EXPECT_STREQ(errorName(reply.errorCode), c.error);
    }
}

TEST_P(Replies, DecodesToText) {
    // With a new decoder no inquiry is waiting, which is why the AnswerData row expects "answer to
    // nothing asked".
    Decoder decoder;
    const Decoded d = decodeText(decoder, Direction::FromCamera, GetParam().bytes);
    EXPECT_EQ(d.text, GetParam().text);
    EXPECT_EQ(d.reply, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Table, Replies, ::testing::ValuesIn(kReplies),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReplyTables, EveryKindAndErrorHasAName) {
    for (const ReplyKindRow &row : replyKindRows())
        EXPECT_STRNE(row.name, "");
    // A new error row needs this count raised as well.
    EXPECT_EQ(errorRows().size(), 6u);
    for (const ErrorRow &row : errorRows())
        EXPECT_STREQ(errorName(row.code), row.name);
}

TEST(ReplyTables, AnUnknownErrorCodeHasNoNameAndDecodesToAFallback) {
    EXPECT_EQ(errorName(0x06), nullptr);
    Decoder decoder;
    const Decoded d = decodeText(decoder, Direction::FromCamera, "90 60 06 FF");
    EXPECT_EQ(d.text, "Error: unknown error 0x06");
    // The reply is still recognised as an error; known is false because its code has no name.
    EXPECT_FALSE(d.known);
}

TEST(ReplyTables, ShapesOfNoKindAreUnknown) {
    // Near misses of real shapes: an acknowledge with an extra byte, an error without its code, a
    // second byte of no kind, a header with sender 0, and a completion that has both a socket and
    // data. Compare 90 50 02 FF, which has socket 0 and is an answer.
    for (const char *text : {"90 41 02 FF", "90 60 FF", "90 70 FF", "80 41 FF", "90 51 02 FF"}) {
        const auto bytes = bytesOf(text);
        EXPECT_EQ(classifyReply(bytes).kind, ReplyKind::Unknown) << text;
        Decoder decoder;
        const Decoded d = decodeText(decoder, Direction::FromCamera, text);
        // The fallback shows the whole message, header and terminator included.
        EXPECT_EQ(d.text, std::string("unknown reply ") + text);
        EXPECT_FALSE(d.known);
    }
}

}  // namespace
}  // namespace visca::test
