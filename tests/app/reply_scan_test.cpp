// Recognition of camera replies in their hexadecimal text, and the raw reply collector,
// as pure functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/pure/reply_scan.h"
#include "tests/support/app_fixture.h"

namespace {

// The text a read of these bytes leaves: "%02X " per byte.
std::string replyText(const std::string &bytes) {
    std::string out;
    // Two digits, the blank and the terminator fill the four characters exactly.
    char buf[4];
    for (uint8_t b : support::hex(bytes)) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

// Storage for the recogniser, starting empty. One object passed to several calls plays consecutive
// reads, since unfinished text and its length stay here between them.
struct TextState {
    char text[kReplyTextSize] = {};
    int length = 0;
    char last[kReplyTextSize] = {};
    int recognised = 0;
    // The view is a temporary, yet what acceptReplyText changes through it appears in these
    // fields, where the tests read it after the call.
    ReplyText view() { return {text, length, last, recognised}; }
};

// One complete text given to an empty recogniser. Not every length of answer is known: 4, 5, 7 to
// 13 and 16 bytes match, while 6, 14 and 15 do not. An acknowledge or completion with other text
// behind it does not match either.
struct ScanCase {
    const char *name;
    int address;
    const char *bytes;
    // A reply of k bytes copies 3 * k - 1 characters, leaving out the last blank: 8 for an
    // acknowledge, 20 for a zoom answer of 7 bytes. The pair of acknowledge and completion copies
    // 18, its last blank included.
    int n;  // copy length, 0 when nothing is recognised
};

void PrintTo(const ScanCase &c, std::ostream *os) {
    *os << c.bytes << " at " << c.address;
}

class Recognition : public ::testing::TestWithParam<ScanCase> {};

// A match must copy, count once and empty the text; a miss must leave the text waiting and the
// last reply untouched.
TEST_P(Recognition, GivesTheCopyLengthOfTheFirstMatchingRule) {
    const ScanCase &c = GetParam();
    TextState s;
    std::string text = replyText(c.bytes);
    int n = acceptReplyText(s.view(), text.data(), text.size(), c.address);
    EXPECT_EQ(n, c.n);
    if (c.n > 0) {
        // The copy starts at the beginning of the text, not at the match: "11 22 90 41 FF" gives 8
        // and copies "11 22 90".
        EXPECT_EQ(std::string(s.last, static_cast<size_t>(c.n)),
                  text.substr(0, static_cast<size_t>(c.n)));
        EXPECT_EQ(s.recognised, 1);
        // The text is emptied whole, even when the copy took only a part of it, so nothing of it
        // can match again at the next read.
        EXPECT_EQ(s.length, 0);
        EXPECT_EQ(s.text[0], '\0');
    } else {
        // Unrecognised text waits for the next read, terminated.
        EXPECT_EQ(s.recognised, 0);
        EXPECT_EQ(std::string(s.text), text);
        EXPECT_EQ(s.length, static_cast<int>(text.size()));
        EXPECT_EQ(s.last[0], '\0');
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Recognition, ::testing::Values(
    ScanCase{"AckThenCompletion",      1, "90 41 FF 90 51 FF",                18},
    ScanCase{"AckSocket2ThenCompl",    1, "90 42 FF 90 52 FF",                18},
    ScanCase{"AckAlone",               1, "90 41 FF",                         8},
    ScanCase{"CompletionAlone",        1, "90 51 FF",                         8},
    ScanCase{"MessageLengthError",     1, "90 60 01 FF",                      11},
    ScanCase{"SyntaxError",            1, "90 60 02 FF",                      11},
    ScanCase{"BufferFull",             1, "90 60 03 FF",                      11},
    ScanCase{"Cancelled",              1, "90 61 04 FF",                      11},
    ScanCase{"NoSocket",               1, "90 62 05 FF",                      11},
    ScanCase{"NotExecutable",          1, "90 61 41 FF",                      11},
    ScanCase{"AddressSetAt1",          1, "88 30 02 FF",                      11},
    ScanCase{"AddressSetAt4",          4, "88 30 05 FF",                      11},
    ScanCase{"AddressSetAt7",          7, "88 30 08 FF",                      11},
    ScanCase{"Answer4",                1, "90 50 02 FF",                      11},
    ScanCase{"Answer5",                1, "90 50 02 03 FF",                   14},
    ScanCase{"Answer7Zoom",            1, "90 50 01 02 03 04 FF",             20},
    ScanCase{"Answer8",                1, "90 50 01 02 03 04 05 FF",          23},
    ScanCase{"Answer9",                1, "90 50 01 02 03 04 05 06 FF",       26},
    ScanCase{"Answer10",               1, "90 50 01 02 03 04 05 06 07 FF",    29},
    ScanCase{"Answer11",               1, "90 50 01 02 03 04 05 06 07 08 FF", 32},
    ScanCase{"Answer12",               1, "90 50 01 02 03 04 05 06 07 08 09 FF", 35},
    ScanCase{"Answer13",               1, "90 50 01 02 03 04 05 06 07 08 09 0A FF", 38},
    ScanCase{"Answer16",               1, "90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D FF", 47},
    ScanCase{"SecondCameraAck",        2, "A0 41 FF",                         8},
    ScanCase{"SeventhCameraCompletion",7, "F0 51 FF",                         8},
    // At a later start position; the copy still takes the text from its start.
    ScanCase{"AckAfterGarbage",        1, "11 22 90 41 FF",                   8},
    ScanCase{"AckAfterOtherCamera",    1, "A0 41 FF 90 41 FF",                8},
    ScanCase{"ErrorNotAnError",        1, "90 60 06 FF",                      0},
    ScanCase{"ErrorWithoutEnd",        1, "90 60 02 03",                      0},
    ScanCase{"Answer6",                1, "90 50 01 02 03 FF",                0},
    ScanCase{"Answer14",               1, "90 50 01 02 03 04 05 06 07 08 09 0A 0B FF", 0},
    ScanCase{"Answer15",               1, "90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C FF", 0},
    ScanCase{"AckFollowedByText",      1, "90 41 FF 11",                      0},
    ScanCase{"CompletionFollowedByText",1,"90 51 FF 11",                      0},
    ScanCase{"AckThenHalfCompletion",  1, "90 41 FF 90 51",                   0},
    ScanCase{"OtherCamerasAck",        1, "A0 41 FF",                         0},
    ScanCase{"OtherCamerasAnswer",     3, "90 50 02 FF",                      0},
    ScanCase{"HalfReply",              1, "90 50",                            0},
    ScanCase{"AddressSetWrongCategory",1, "88 40 02 FF",                      0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(ReplyText, KeepsTextUntilTheReplyIsComplete) {
    TextState s;
    std::string first = replyText("90 50"), second = replyText("02 FF");
    // The first half leaves six characters and returns 0. The second brings the text to 12, of
    // which 11 are copied, without the last blank.
    EXPECT_EQ(acceptReplyText(s.view(), first.data(), first.size(), 1), 0);
    EXPECT_EQ(acceptReplyText(s.view(), second.data(), second.size(), 1), 11);
    EXPECT_EQ(std::string(s.last, 11), "90 50 02 FF");
}

TEST(ReplyText, DiscardsEverythingWhenItReachesOneHundredCharacters) {
    struct Case {
        int garbageBytes;  // 3 characters each, before a complete acknowledge
        // A discard returns -1, which keeps it apart from 0 for text that is still waiting.
        int expected;
    };
    // 30 bytes (90 characters) + 9 = 99: kept and recognised; 31 + 9 = 102: discarded.
    for (Case c : {Case{30, 8}, Case{31, -1}}) {
        // A fresh state for each length, so that nothing left by the first case counts toward the
        // second.
        TextState s;
        std::string garbage;
        for (int i = 0; i < c.garbageBytes; ++i)
            garbage += "11 ";
        std::string ack = replyText("90 41 FF");
        // Even 31 bytes are only 93 characters, below the limit, so the garbage alone is kept in
        // both cases; the acknowledge decides.
        EXPECT_EQ(acceptReplyText(s.view(), garbage.data(), garbage.size(), 1), 0);
        EXPECT_EQ(acceptReplyText(s.view(), ack.data(), ack.size(), 1), c.expected)
            << c.garbageBytes;
        // Recognition and discard both empty the text. Only the count and the return value tell
        // them apart.
        EXPECT_EQ(s.length, 0);
        EXPECT_EQ(s.text[0], '\0');
        EXPECT_EQ(s.recognised, c.expected > 0 ? 1 : 0);
    }
}

// The last reply is not cleared or terminated at the new length, so a reader must go by the
// returned length and not by the string's end.
TEST(ReplyText, OverwritesOnlyTheFirstNCharactersOfTheLastReply) {
    TextState s;
    std::string answer = replyText("90 50 01 02 03 04 FF"), ack = replyText("90 41 FF");
    acceptReplyText(s.view(), answer.data(), answer.size(), 1);
    acceptReplyText(s.view(), ack.data(), ack.size(), 1);
    // The 8 characters of the acknowledge replace "90 50 01"; the other 12 of the 20 are still
    // those of the answer.
    EXPECT_EQ(std::string(s.last, 20), "90 41 FF 02 03 04 FF");
    EXPECT_EQ(s.recognised, 2);
}

// Bytes fed one by one to an armed collector. An acknowledge, a known error of four bytes or an
// address reply ends the collecting and stays in the buffer. Another message is dropped at its
// 0xFF and the collector goes on waiting.
struct CollectCase {
    const char *name;
    const char *bytes;
    // 1 while the collector still waits, 0 once it holds the message that ended it.
    uint8_t flag;  // after the bytes
    uint8_t index;
    const char *stored;  // first `index` bytes of the buffer
};

void PrintTo(const CollectCase &c, std::ostream *os) {
    *os << c.bytes;
}

class Collector : public ::testing::TestWithParam<CollectCase> {};

// Feeds the bytes as a receiver would, with flag and index carried from one byte to the next.
// Bytes after the end change nothing: "90 41 FF A0 41 FF" keeps the first acknowledge only.
TEST_P(Collector, StoresUntilAnAcknowledgeErrorOrAddressReply) {
    const CollectCase &c = GetParam();
    uint8_t flag = 1, index = 0;
    // One byte longer than the collector may use; the extra one is a guard that must keep its
    // 0xEE.
    uint8_t buffer[kReplyBufSize + 1];
    std::memset(buffer, 0xEE, sizeof buffer);
    // A lone 0xFF is a message of one byte. If its second byte were judged without regard to the
    // length, this old 0x41 would make it pass for an acknowledge; the LoneTerminator case expects
    // it to be dropped.
    buffer[1] = 0x41;  // left from an earlier acknowledge
    for (uint8_t b : support::hex(c.bytes))
        collectReplyByte({flag, index, buffer}, b);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(index, c.index);
    // Limited to the buffer size, so a wrong index makes the test fail instead of reading beyond
    // the array.
    EXPECT_EQ(support::hexOf({buffer, buffer + std::min<int>(index, kReplyBufSize)}), c.stored);
    EXPECT_EQ(buffer[kReplyBufSize], 0xEE) << "written past the buffer";
}

// The count leaves out the terminator: longMessage(40) is 90 50, then 38 times 01, then FF, 41
// bytes in all.
std::string longMessage(int bytes) {
    std::string out = "90 50";
    for (int i = 2; i < bytes; ++i)
        out += " 01";
    return out + " FF";
}
// The long message is dropped at its FF although it did not fit, and the following 90 41 must
// start again at index 0. Kept at namespace scope because the case holds only a pointer to its
// text.
const std::string kLong = longMessage(40) + " 90 41";
const std::string kLongStored = support::hexOf(support::hex(longMessage(40)));

// clang-format off
INSTANTIATE_TEST_SUITE_P(Messages, Collector, ::testing::Values(
    CollectCase{"Ack",                   "90 41 FF",             0, 3, "90 41 FF"},
    CollectCase{"CompletionThenAck",     "90 51 FF 90 41 FF",    0, 3, "90 41 FF"},
    CollectCase{"AddressSet",            "88 30 03 FF",          0, 4, "88 30 03 FF"},
    CollectCase{"AckStopsStoring",       "90 41 FF A0 41 FF",    0, 3, "90 41 FF"},
    CollectCase{"AckSocket2",            "90 42 FF",             0, 3, "90 42 FF"},
    CollectCase{"SyntaxError",           "90 60 02 FF",          0, 4, "90 60 02 FF"},
    CollectCase{"BufferFull",            "90 60 03 FF",          0, 4, "90 60 03 FF"},
    CollectCase{"NotExecutable",         "90 61 41 FF",          0, 4, "90 61 41 FF"},
    CollectCase{"CancelledSocket2",      "A0 62 04 FF",          0, 4, "A0 62 04 FF"},
    CollectCase{"UnknownErrorDropped",   "90 60 06 FF",          1, 0, ""},
    CollectCase{"LongErrorDropped",      "90 60 02 00 FF",       1, 0, ""},
    CollectCase{"CompletionDropped",     "90 51 FF",             1, 0, ""},
    CollectCase{"InquiryAnswerDropped",  "90 50 02 FF",          1, 0, ""},
    CollectCase{"HalfMessage",           "90 41",                1, 2, "90 41"},
    CollectCase{"LoneTerminator",        "FF",                   1, 0, ""},
    CollectCase{"LoneTerminatorThenAck", "FF A0 41 FF",          0, 3, "A0 41 FF"},
    CollectCase{"LongMessageStaysAt32",  kLong.c_str(),          1, 2, "90 41"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Collector, IndexStaysAt32UntilTheTerminator) {
    uint8_t flag = 1, index = 0, buffer[kReplyBufSize + 1] = {};
    buffer[kReplyBufSize] = 0xEE;
    std::vector<uint8_t> bytes = support::hex(longMessage(40));
    // Without the terminator 40 bytes remain, 8 more than the buffer holds, and the message is
    // still open.
    bytes.pop_back();
    for (uint8_t b : bytes)
        collectReplyByte({flag, index, buffer}, b);
    EXPECT_EQ(index, kReplyBufSize);
    EXPECT_EQ(buffer[kReplyBufSize], 0xEE);
    // 32 bytes in hexadecimal are 3 * 32 - 1 = 95 characters. The leading 90 50 shows that the
    // surplus bytes were dropped and did not wrap around to the start.
    EXPECT_EQ(support::hexOf({buffer, buffer + kReplyBufSize}), kLongStored.substr(0, 3 * 32 - 1));
    // The terminator has to be noticed even when there is no room to store it, or the collector
    // would stay full and never take another message.
    collectReplyByte({flag, index, buffer}, 0xFF);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(flag, 1);
}

// With the flag at 0 even a complete acknowledge must leave index and buffer alone, so an old
// reply stays readable until a waiter arms the collector again.
TEST(Collector, IdleCollectorStoresNothing) {
    uint8_t flag = 0, index = 0, buffer[kReplyBufSize] = {};
    for (uint8_t b : support::hex("90 41 FF"))
        collectReplyByte({flag, index, buffer}, b);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(buffer[0], 0);
}

// The returned 9 counts the blank after the last byte. The zero byte checks that both digits are
// written, since a lost digit would shift all the text behind it.
TEST(HexText, ThreeCharactersPerByte) {
    const uint8_t bytes[] = {0x00, 0x9A, 0xFF};
    char out[16] = {};
    EXPECT_EQ(hexText(bytes, 3, out), 9u);
    EXPECT_STREQ(out, "00 9A FF ");
}

}  // namespace
