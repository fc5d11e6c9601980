/*
 * Checks how item values turn into numbers and back, and how strings are copied into fixed
 * buffers. Each table row is read once as signed and once as unsigned, since the same text may
 * suit one and not the other. Destinations are filled with a marker beforehand, so the tests can
 * tell a value that was stored from memory that was left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/ini/ini_kit.h"

namespace platform {
namespace {

// Fits both int and unsigned and is not the value of any row below, so finding it afterwards means
// that nothing was stored.
constexpr int kUntouched = 12345;

struct NumberCase {
    const char *value;  // as written after "k = "
    // 1 when a number was stored, otherwise the error code; the value field next to it is then
    // kUntouched.
    int signedResult;
    int signedValue;
    int unsignedResult;
    unsigned unsignedValue;
};

// Makes googletest show the value's text for a failed case, which is otherwise known just by its
// index.
void PrintTo(const NumberCase &c, std::ostream *os) {
    *os << c.value;
}

// The unsigned reader calls any minus sign malformed, even in "-0", and keeps the range error for
// numbers that are too large: 2147483648 is out of range as int but fits unsigned, while
// 4294967296 fits neither. Range goes by value and not by length, so 23 digits that are mostly
// leading zeros still give 42. Blanks inside quotes are skipped around the number, but not between
// sign and digits.
const NumberCase kNumberCases[] = {
    {"5", 1, 5, 1, 5},
    {"+5", 1, 5, 1, 5},
    {"-0", 1, 0, kIniErrMalformedNumber, kUntouched},
    {"007", 1, 7, 1, 7},
    {"\" 12 \"", 1, 12, 1, 12},
    {"\"7\"", 1, 7, 1, 7},
    {"1 2", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"--1", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"+-1", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"- 1", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"+", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"\"\"", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"12a", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"0x10", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"1.0", kIniErrMalformedNumber, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"\"1\t\"", 1, 1, 1, 1},
    {"-1", 1, -1, kIniErrMalformedNumber, kUntouched},
    {"2147483647", 1, 2147483647, 1, 2147483647u},
    {"2147483648", kIniErrOutOfRange, kUntouched, 1, 2147483648u},
    {"-2147483648", 1, -2147483647 - 1, kIniErrMalformedNumber, kUntouched},
    {"-2147483649", kIniErrOutOfRange, kUntouched, kIniErrMalformedNumber, kUntouched},
    {"4294967295", kIniErrOutOfRange, kUntouched, 1, 4294967295u},
    {"4294967296", kIniErrOutOfRange, kUntouched, kIniErrOutOfRange, kUntouched},
    {"99999999999999999999999", kIniErrOutOfRange, kUntouched, kIniErrOutOfRange, kUntouched},
    {"00000000000000000000042", 1, 42, 1, 42},
};

class IniNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniNumberTest, ParsesSignedAndUnsigned) {
    const NumberCase &c = GetParam();
    IniDocument document;
    document.readFromText(std::string("[S]\nk = ") + c.value + "\n");
    int signedValue = kUntouched;
    unsigned unsignedValue = kUntouched;
    EXPECT_EQ(Ini_GetInt(&document, "S", "k", &signedValue), c.signedResult);
    EXPECT_EQ(signedValue, c.signedValue);
    EXPECT_EQ(Ini_GetUInt(&document, "S", "k", &unsignedValue), c.unsignedResult);
    EXPECT_EQ(unsignedValue, c.unsignedValue);
}

// No name generator here, as texts like "+5" are not valid in test names. Cases are numbered by
// position, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Values, IniNumberTest, ::testing::ValuesIn(kNumberCases));

TEST(IniNumberTest, MissingItemLeavesDestination) {
    IniDocument document;
    document.readFromText("[S]\nk = 1\n");
    const struct {
        const char *section;
        // First a missing key in a section that exists, then a missing section. Both give 0, which
        // is distinct from the error codes for bad numbers.
        const char *key;
    } missing[] = {{"S", "j"}, {"T", "k"}};
    for (const auto &m : missing) {
        int signedValue = kUntouched;
        unsigned unsignedValue = kUntouched;
        EXPECT_EQ(Ini_GetInt(&document, m.section, m.key, &signedValue), 0);
        EXPECT_EQ(Ini_GetUInt(&document, m.section, m.key, &unsignedValue), 0);
        EXPECT_EQ(signedValue, kUntouched);
        EXPECT_EQ(unsignedValue, static_cast<unsigned>(kUntouched));
    }
}

struct PutNumberCase {
    long value;
    const char *written;
};

TEST(IniNumberTest, PutWritesPlainDecimal) {
    const PutNumberCase cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {2147483647L, "2147483647"},
        {-2147483647L - 1, "-2147483648"},
    };
    for (const PutNumberCase &c : cases) {
        IniDocument document;
        ASSERT_EQ(Ini_PutInt(&document, "S", "k", c.value), kIniOk);
        // A put into an empty document creates the section. The writer ends lines with CR LF, puts
        // blanks around the equals sign and closes the section with an empty line.
        EXPECT_EQ(document.writeToText(), std::string("[S]\r\nk = ") + c.written + "\r\n\r\n");
    }
    IniDocument document;
    // The largest 32-bit unsigned value, which would come out as -1 if it passed through an int.
    ASSERT_EQ(Ini_PutUInt(&document, "S", "u", 4294967295UL), kIniOk);
    EXPECT_EQ(document.writeToText(), "[S]\r\nu = 4294967295\r\n\r\n");
}

struct BufferCase {
    // Counts the terminating zero, so at most size - 1 characters of the value fit.
    std::size_t size;
    const char *expected;
};

TEST(IniBufferTest, KeepsAtMostSizeMinusOne) {
    IniDocument document;
    // The escape decodes to a single tab, so the value has six characters. Size 6 keeps five of
    // them, "ab", tab, "de", and size 7 is the first to hold the whole.
    document.readFromText("[S]\nk = \"ab\\tdef\"\n");
    const BufferCase cases[] = {
        {1, ""},        {2, "a"},       {3, "ab"},       {6, "ab\tde"},
        {7, "ab\tdef"}, {8, "ab\tdef"}, {64, "ab\tdef"},
    };
    for (const BufferCase &c : cases) {
        SCOPED_TRACE(c.size);
        // Must stay larger than the largest size in the table, 64, because the byte just past the
        // given size is checked below.
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Ini_GetStringIntoBuffer(&document, "s", "K", buffer, c.size), 1);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], '#');
    }
}

TEST(IniBufferTest, ZeroSizeWritesNothingAndMissingClears) {
    IniDocument document;
    document.readFromText("[S]\nk = abc\n");
    char buffer[4] = {'#', '#', '#', '\0'};
    // Still 1, because the item was found; the result does not tell whether anything was copied.
    EXPECT_EQ(Ini_GetStringIntoBuffer(&document, "S", "k", buffer, 0), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Ini_GetStringIntoBuffer(&document, "S", "missing", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Clearing writes a terminating zero at the front and leaves the rest of the buffer as it was.
    EXPECT_EQ(buffer[1], '#');
}

}  // namespace
}  // namespace platform
