/*
 * Checks how INI text is taken apart, how items are looked up and how escapes in strings are
 * decoded. Reading and lookup are tested through raw values, where escapes stay as written;
 * decoding happens when getString is called. The large table compares dumps of whole documents,
 * while the later tests ask a document for single items. One test also edits a section of 200
 * items, to see that lookups by key stay right after items have moved.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ini/ini_document.h"
#include "tests/ini/ini_test_util.h"

namespace platform {
namespace {

using testing::dumpIni;
using testing::readIni;

struct ReadCase {
    const char *name;
    // Two rows turn on the limit of 255 characters per line. "k=" and 253 x fill it exactly, so
    // whatever follows is dropped and does not start a new line. A header with 260 n loses its
    // closing bracket, is ignored, and leaves k=1 without a section.
    std::string text;
    // Quotes in the dump mark an item whose value was quoted. One outer pair is taken off on
    // reading, so ""x"" has the raw value "x" with its inner quotes, and the dump adds a pair
    // again.
    std::string expected;
};

void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.name;
}

// A key ending in Line and the number 1 starts a run, and following lines with the same base are
// appended whatever their number, unless it is 1, which starts a new item. So Line1=a, Line0=b,
// Line7=c give H=abc, while a run without a 1 keeps its keys as written. Another key or a new
// section ends the run. A malformed header is skipped as a line, so the items after it go to the
// section before it, or nowhere if there is none.
const ReadCase kReadCases[] = {
    {"CrLf", "[A]\r\nk = 1\r\n\r\n", "[A]k=1"},
    {"LfOnly", "[A]\nk=1\nj=2\n", "[A]k=1|j=2"},
    {"CrOnly", "[A]\rk=1\rj=2", "[A]k=1|j=2"},
    {"LfCr", "[A]\n\rk=1\n\rj=2\n\r", "[A]k=1|j=2"},
    {"Comments", "[A]\n;k=1\n  \t; j=2\nm=3", "[A]m=3"},
    {"LeadingBlanks", " \t[A]\n\t k \t=  v w \t", "[A]k=v w"},
    {"HeaderBlanksInside", "[  B c \t]\nk=1", "[B c]k=1"},
    {"HeaderBlanksAfter", "[A]  \t\nk=1", "[A]k=1"},
    {"HeaderGarbageKeepsPrevious", "[A]\nk=1\n[B] x\nj=2", "[A]k=1|j=2"},
    {"HeaderEmptyName", "[A]\n[  ]\nj=2", "[A]j=2"},
    {"HeaderWithoutClose", "[A]\n[B\nj=2", "[A]j=2"},
    {"HeaderUsesLastBracket", "[a]b] \nk=1", "[a]b]k=1"},
    {"HeaderWithEqualsIsNoItem", "[A]\n[x=1\nk=1", "[A]k=1"},
    {"IgnoredHeaderFirst", "[]\nk=1\n[A]", "[A]"},
    {"NoEquals", "[A]\nabc\nk=1", "[A]k=1"},
    {"EmptyKey", "[A]\n = 5\nk=1", "[A]k=1"},
    {"EmptyValue", "[A]\nk =  \t\nj=2", "[A]j=2"},
    {"FirstEqualsSplits", "[A]\nk = a = b", "[A]k=a = b"},
    {"ItemsBeforeFirstSection", "k=1\nx=2\n[A]\nj=2", "[A]j=2"},
    {"DuplicateSectionsKept", "[A]\nk=1\n[a]\nk=2", "[A]k=1[a]k=2"},
    {"DuplicateKeysKept", "[A]\nk=1\nK=2", "[A]k=1|K=2"},
    {"EmptySections", "[A]\n[B]\n\n[C]", "[A][B][C]"},
    {"QuotesRemoved", "[A]\nk=\"x y\"\nm=\"\"", "[A]k=\"x y\"|m=\"\""},
    {"SingleQuoteKept", "[A]\nj=\"\nn=\"a\no=a\"", "[A]j=\"|n=\"a|o=a\""},
    {"InnerQuotesKept", "[A]\nk=\"\"x\"\"", "[A]k=\"\"x\"\""},
    {"EscapesNotDecodedInRaw", "[A]\nk=\"a\\tb\"", "[A]k=\"a\\tb\""},
    {"LineRunJoined", "[A]\nH Line0001=\"ab\"\nH Line0002=\"cd\"\nH Line0003=\"e\"",
     "[A]H=\"abcde\""},
    {"LineRunSingle", "[A]\nH Line0001=\"ab\"\nx=1", "[A]H=\"ab\"|x=1"},
    {"LineRunBroken", "[A]\nH Line0001=\"ab\"\nX=1\nH Line0002=\"cd\"",
     "[A]H=\"ab\"|X=1|H Line0002=\"cd\""},
    {"LineRunRestartsAtOne", "[A]\nH Line0001=a\nH Line0002=b\nH Line0001=c\nH Line0003=d",
     "[A]H=ab|H=cd"},
    {"LineRunOtherKeyStops", "[A]\nH Line0001=a\nG Line0002=b", "[A]H=a|G Line0002=b"},
    {"LineRunBaseIgnoresCase", "[A]\nH Line0001=a\nh Line0002=b", "[A]H=ab"},
    {"LineRunAnyNumberNotOne", "[A]\nH Line1=a\nH Line0=b\nH Line7=c", "[A]H=abc"},
    {"LineRunNotStartedWithoutOne", "[A]\nH Line0002=a\nH Line0003=b",
     "[A]H Line0002=a|H Line0003=b"},
    {"LineWithoutDigits", "[A]\nH Line=a\nH Line1x=b", "[A]H Line=a|H Line1x=b"},
    {"LineRunPerSection", "[A]\nH Line0001=a\n[B]\nH Line0002=b", "[A]H=a[B]H Line0002=b"},
    {"LineRunKeepsUnquotedPieces", "[A]\nH Line0001=\"a \"\nH Line0002= b", "[A]H=\"a b\""},
    {"LongLineCut", "[A]\nk=" + std::string(300, 'x') + "\nj=2",
     "[A]k=" + std::string(253, 'x') + "|j=2"},
    {"LongLineRestDropped", "[A]\nk=" + std::string(253, 'x') + "zz=q\nj=2",
     "[A]k=" + std::string(253, 'x') + "|j=2"},
    {"LongHeaderCut", "[" + std::string(260, 'n') + "]\nk=1", ""},
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsSectionsAndItems) {
    EXPECT_EQ(dumpIni(readIni(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, IniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LookupCase {
    const char *text;
    const char *section;
    const char *key;
    const char *expected;  // nullptr: not found
};

TEST(IniLookupTest, FindsFirstIgnoringCaseAndBlanks) {
    // The search settles on the first section whose name matches: z stands in the second [a] and
    // is not found, though the name fits.
    const LookupCase cases[] = {
        {"[Name]\nKey=1", "name", "KEY", "1"},
        {"[Name]\nKey=1", " \tnAMe ", " key\t", "1"},
        {"[A]\nk=1\n[a]\nk=2\nz=3", "A", "k", "1"},
        {"[A]\nk=1\n[a]\nk=2\nz=3", "a", "z", nullptr},
        {"[A]\nk=1\nK=2", "a", "K", "1"},
        {"[A]\nk=1", "B", "k", nullptr},
        {"[A]\nk=1", "A", "j", nullptr},
        {"[A]\nk=1", "A", "", nullptr},
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.section + " / " + c.key);
        // Held in a variable because the item found belongs to it and must not outlive it.
        const IniDocument document = readIni(c.text);
        const IniItem *item = document.findItem(c.section, c.key);
        // Stops on a mismatch in either direction, so below this line a null item means that none
        // was expected.
        ASSERT_EQ(item != nullptr, c.expected != nullptr);
        if (item == nullptr) continue;
        EXPECT_EQ(item->raw(), c.expected);
    }
}

TEST(IniLookupTest, LargeSectionsUseTheSameRules) {
    std::string text = "[Big]\n";
    for (int i = 0; i < 200; ++i)
        text += "Key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    // A second key 7 in other case, at index 200, behind the 200 regular items.
    text += "KEY7 = dup\n";
    IniDocument document = readIni(text);
    // Steps of 7 include key 7 itself, where the first item must win: 7 and not "dup". The name
    // asked for has a leading blank and another case.
    for (int i = 0; i < 200; i += 7) {
        const IniItem *item = document.findItem("big", " key" + std::to_string(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->raw(), std::to_string(i));
    }
    // Both Key7 and KEY7 go, which leaves 199 items.
    EXPECT_EQ(document.removeItem("Big", "key7"), 2u);
    EXPECT_FALSE(document.hasItem("Big", "Key7"));
    ASSERT_EQ(document.putInt("Big", "Key8", -8), kIniOk);
    // Key8 has moved from index 8 to 7. The put must find it there and replace it in place; a
    // position remembered from before the removal would hit Key9.
    EXPECT_EQ(document.sections()[0].items()[7].key(), "Key8");
    EXPECT_EQ(document.sections()[0].items()[7].raw(), "-8");
    ASSERT_EQ(document.putInt("Big", "New", 1), kIniOk);
    // A new key goes to the end, here index 199, and is found there at once.
    EXPECT_EQ(document.sections()[0].find("NEW"), document.sections()[0].items().size() - 1);
}

struct DecodeCase {
    // The text between the quotes as it stands in the file, escapes included.
    std::string raw;
    std::string expected;
};

TEST(IniDecodeTest, StringValuesAreDecoded) {
    // \x needs two hex digits, in either case. An escape that is not understood loses its
    // backslash and keeps the rest, so \x4 gives x4 and \X41 gives X41, while a backslash at the
    // very end stays. The row with \x00 builds its expected string with a length, since a plain
    // literal would end at the zero. Bytes above 127 pass through unchanged.
    const DecodeCase cases[] = {
        {"plain", "plain"},
        {"a\\nb\\rc\\td", "a\nb\rc\td"},
        {"\\\\", "\\"},
        {"\\\"x\\\"", "\"x\""},
        {"\\x41\\x7f\\x0A", std::string("A\x7f\n")},
        {"\\x4", "x4"},
        {"\\xZ1", "xZ1"},
        {"\\q\\X41", "qX41"},
        {"abc\\", "abc\\"},
        {"\\x00z", std::string("\0z", 2)},
        {"\xc3\xa9", "\xc3\xa9"},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.raw);
        // For the row ending in a backslash this makes k="abc\", and the last quote still closes
        // the value although a backslash stands before it.
        const IniDocument document = readIni("[A]\nk=\"" + c.raw + "\"");
        EXPECT_EQ(document.getString("A", "k"), c.expected);
    }
}

}  // namespace
}  // namespace platform
