// The inquiry table: each inquiry decodes to its name, its answer to the value's meaning,
// and an unknown code to a readable fallback.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/visca/visca_test_util.h"
#include "visca/header.h"
#include "visca/inquiries.h"

namespace visca::test {
namespace {

// Checks the inquiry table from two sides. Rows of example traffic pass through a Decoder, the
// inquiry first and then its answer, because an answer does not say what it answers and gets its
// meaning from the inquiry the decoder remembers. The later tests walk the real table and check
// that its names are unique, that lookups lead back to the same row, and that values survive being
// written and read. The last one covers inquiries that match no row.
struct InquiryCase {
    const char *inquiry;
    const char *inquiryText;
    const char *answer;
    const char *answerText;
    bool known = true;  // false: the answer does not fit the inquiry's shape
};

// clang-format off
const InquiryCase kInquiries[] = {
    {"81 09 04 00 FF",    "Power inquiry",                    "90 50 02 FF",             "Power: on"},
    {"81 09 04 00 FF",    "Power inquiry",                    "90 50 03 FF",             "Power: standby"},
    {"81 09 04 47 FF",    "Zoom position inquiry",            "90 50 02 0A 05 0C FF",    "Zoom position: 0x2A5C (about \xC3\x97" "4.3)"},
    {"81 09 04 46 FF",    "Digital zoom position inquiry",    "90 50 00 00 0C 00 FF",    "Digital zoom position: 0x00C0 (\xC3\x97" "4)"},
    {"81 09 04 06 FF",    "Digital zoom inquiry",             "90 50 03 FF",             "Digital zoom: off"},
    {"81 09 04 38 FF",    "Focus mode inquiry",               "90 50 02 FF",             "Focus mode: auto"},
    {"81 09 04 48 FF",    "Focus position inquiry",           "90 50 01 00 00 00 FF",    "Focus position: 0x1000"},
    {"81 09 04 57 FF",    "AF mode inquiry",                  "90 50 01 FF",             "AF mode: interval"},
    {"81 09 04 35 FF",    "White balance mode inquiry",       "90 50 04 FF",             "White balance mode: ATW"},
    {"81 09 04 43 FF",    "R gain inquiry",                   "90 50 00 00 08 00 FF",    "R gain: 0x0080"},
    {"81 09 04 39 FF",    "AE mode inquiry",                  "90 50 0B FF",             "AE mode: iris priority"},
    {"81 09 04 2C FF",    "Gain limit inquiry",               "90 50 0F FF",             "Gain limit: 0x0F"},
    {"81 09 04 63 FF",    "Picture effect inquiry",           "90 50 02 FF",             "Picture effect: negative"},
    {"81 09 04 22 FF",    "Camera ID inquiry",                "90 50 01 02 03 04 FF",    "Camera ID: 0x1234"},
    {"81 09 04 6C FF",    "Code 6C inquiry",                  "90 50 11 FF",             "Code 6C: 0x11"},
    {"81 09 04 24 5F FF", "Register value inquiry 0x5F",      "90 50 0A 0B FF",          "Register value: 0xAB"},
    {"81 09 04 23 03 FF", "Memory-save data inquiry 0x03",    "90 50 01 02 03 04 FF",    "Memory-save data: 0x1234"},
    {"81 09 04 1D 02 FF", "Code 1D inquiry 0x02",             "90 50 07 FF",             "Code 1D: 0x07"},
    {"81 09 06 12 FF",    "Pan-tilt position inquiry",        "90 50 00 01 02 0C 0F 0F 0F 0E FF", "Pan-tilt position: pan 0x012C, tilt 0xFFFE"},
    {"81 09 06 11 FF",    "Pan-tilt maximum speed inquiry",   "90 50 18 14 FF",          "Pan-tilt maximum speed: pan 0x18, tilt 0x14"},
    {"81 09 00 02 FF",    "Version inquiry",                  "90 50 00 20 04 0E 01 00 02 FF", "Version: vendor 0x0020, model 0x040E, ROM 0x0100, sockets 2"},
    {"81 09 99 AB 00 01 02 03 FF", "Chip register inquiry 0x00 0x01 0x02 0x03", "90 50 04 05 FF", "Chip register: 0x45"},
    // A value outside the names shows the number; answers out of shape show their bytes.
    {"81 09 04 00 FF",    "Power inquiry",                    "90 50 07 FF",             "Power: 0x07"},
    {"81 09 04 47 FF",    "Zoom position inquiry",            "90 50 02 0A FF",          "Zoom position: truncated answer 02 0A (expected 4 nibbles)", false},
    {"81 09 04 00 FF",    "Power inquiry",                    "90 50 02 03 FF",          "Power: answer out of shape 02 03 (expected 1 byte 0p)", false},
    {"81 09 04 43 FF",    "R gain inquiry",                   "90 50 00 00 08 10 FF",    "R gain: answer out of shape 00 00 08 10 (expected 4 nibbles)", false},
};
// clang-format on

void PrintTo(const InquiryCase &c, std::ostream *os) {
    *os << c.inquiry << " / " << c.answer;
}

// The fixture holds no state, so each row starts with a fresh decoder. GoogleTest finds the
// PrintTo above through the parameter's type and shows the bytes of a failing row instead of a raw
// dump.
class Inquiries : public ::testing::TestWithParam<InquiryCase> {};

TEST_P(Inquiries, DecodeToTheirNameAndTheAnswerToItsMeaning) {
    // The same decoder must see both messages. The bytes 90 50 02 FF read as "Power: on" after 81
    // 09 04 00 FF, but as "Focus mode: auto" after 81 09 04 38 FF.
    Decoder decoder;
    const Decoded asked = decodeText(decoder, Direction::ToCamera, GetParam().inquiry);
    EXPECT_EQ(asked.text, GetParam().inquiryText);
    EXPECT_TRUE(asked.known);
    const Decoded answered = decodeText(decoder, Direction::FromCamera, GetParam().answer);
    EXPECT_EQ(answered.text, GetParam().answerText);
    EXPECT_EQ(answered.known, GetParam().known);
    EXPECT_EQ(answered.inquiry, asked.inquiry);
    // An answer takes its inquiry off the list even when its shape is wrong. If a truncated answer
    // left the inquiry waiting, the next answer would be read as the wrong value.
    EXPECT_EQ(decoder.pending().waiting(0, asked.camera), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, Inquiries, ::testing::ValuesIn(kInquiries));

TEST(InquiryTable, ShortAndDisplayNamesAreUniqueAndFindTheirRow) {
    std::set<std::string> shortNames, displayNames;
    // The row is taken by reference because the lookups below are compared by address; the address
    // of a copy would not match.
    for (const InquiryRow &row : inquiryRows()) {
        EXPECT_TRUE(shortNames.insert(row.shortName).second) << row.shortName;
        EXPECT_TRUE(displayNames.insert(row.displayName).second) << row.displayName;
        EXPECT_EQ(findInquiryByName(row.shortName), &row);
        std::vector<std::uint8_t> payload(row.code.begin(), row.code.end());
        // Parameter bytes belong to the payload that findInquiry matches, so a row with params
        // needs that many filler bytes behind its code. Their value does not matter to the lookup,
        // their number does, as the missing index of 04 24 shows in the last test.
        payload.insert(payload.end(), row.params, 0x00);
        EXPECT_EQ(findInquiry(payload), &row) << row.shortName;
    }
}

TEST(InquiryTable, EveryValueReadsBackFromItsAnswerShape) {
    for (const InquiryRow &row : inquiryRows()) {
        if (row.shape == Shape::Bytes) continue;
        // One-byte rows get 0x7F as their largest value, because a message body byte has to stay
        // below the header range; longer rows get 0x1234, with a different digit in each place.
        for (int value : {0x00, 0x02, row.length == 1 ? 0x7F : 0x1234}) {
            std::vector<std::uint8_t> bytes;
            appendAnswerValue(bytes, row, value);
            // Stops the test on a wrong length, before the value is read from bytes that do not
            // fit the row.
            ASSERT_EQ(bytes.size(), row.length) << row.shortName;
            // A row of several nibbles keeps four bits per nibble: length 4 gives the mask 0xFFFF
            // and 0x1234 comes back whole, length 2 gives 0xFF and it comes back as 0x34. The
            // shift is done in long long because eight nibbles would shift an int by its full
            // width.
            const long long mask = row.length == 1 ? 0x7F : (1LL << (4 * row.length)) - 1;
            EXPECT_EQ(readAnswerValue(row, bytes), value & mask) << row.shortName;
        }
    }
}

TEST(InquiryTable, AnUnknownCodeDecodesToAFallback) {
    Decoder decoder;
    Decoded d = decodeText(decoder, Direction::ToCamera, "81 09 04 10 FF");
    EXPECT_EQ(d.text, "unknown inquiry 0x10");
    EXPECT_FALSE(d.known);
    d = decodeText(decoder, Direction::ToCamera, "81 09 07 01 FF");
    // Under 09 04 the fallback names just the code byte; in a group such as 09 07 it shows the
    // bytes from 09 on.
    EXPECT_EQ(d.text, "unknown inquiry 09 07 01");
    d = decodeText(decoder, Direction::ToCamera, "81 09 04 24 FF");  // its index is missing
    EXPECT_EQ(d.text, "unknown inquiry 0x24");
    // None of the three unknown inquiries is put on the waiting list, so a later answer is not
    // matched to them.
    EXPECT_EQ(decoder.pending().waiting(0, 1), 0u);
}

}  // namespace
}  // namespace visca::test
