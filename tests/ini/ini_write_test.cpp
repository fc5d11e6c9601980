/*
 * Fills INI documents through the C calls or through IniDocument, writes them to text and compares
 * it byte for byte: CR LF line ends, a blank line after each section, strings in quotes, numbers
 * bare. The tests after the first also read that text back and compare values, items or a second
 * writing. Tables hold the edge cases: escapes, values cut over numbered keys because their
 * escaped form passes 80 characters, and raw text that came from a file. Writer and reader are
 * thus held together: a change of format in one needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ini/ini_codec.h"
#include "platform/ini/ini_kit.h"
#include "tests/ini/ini_test_util.h"

namespace platform {
namespace {

using testing::readIni;

TEST(IniWriteTest, ExampleFileIsByteExact) {
    IniText ini = Ini_New(0);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(Ini_PutInt(ini, "Name", "NameLen", 5), kIniOk);
    EXPECT_EQ(Ini_PutString(ini, "Name", "Project Name", "Demo"), kIniOk);
    EXPECT_EQ(Ini_PutInt(ini, "Command 2", "Order", 4), kIniOk);
    EXPECT_EQ(Ini_PutString(ini, "Command 2", "Hint", "Ask \"zoom\" position"), kIniOk);
    // Sections and items come out in the order they were put. A mismatch here does not end the
    // test, so the document is still disposed of below.
    EXPECT_EQ(ini->writeToText(),
              "[Name]\r\nNameLen = 5\r\nProject Name = \"Demo\"\r\n\r\n"
              "[Command 2]\r\nOrder = 4\r\nHint = \"Ask \\\"zoom\\\" position\"\r\n\r\n");
    Ini_Dispose(ini);
}

struct EscapeCase {
    std::string text;
    std::string escaped;
};

TEST(IniWriteTest, EscapesControlCharactersQuotesAndBackslashes) {
    // Tab, line feed and carriage return have short escapes; the other control bytes and 7f become
    // \x with two lower-case hex digits. Bytes from 80 up pass unchanged, so UTF-8 text stays
    // readable in the file.
    const EscapeCase cases[] = {
        {"plain text", "plain text"},
        {"\t\n\r", "\\t\\n\\r"},
        {"\"\\", "\\\"\\\\"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"\x1b[0m", "\\x1b[0m"},
        {"\x80\xff\xc3\xa9", "\x80\xff\xc3\xa9"},
        {"a\"b\\c\td\x01", "a\\\"b\\\\c\\td\\x01"},
    };
    for (const EscapeCase &c : cases) {
        SCOPED_TRACE(c.escaped);
        IniDocument document;
        ASSERT_EQ(document.putString("S", "Hint", c.text), kIniOk);
        const std::string written = document.writeToText();
        EXPECT_EQ(written, "[S]\r\nHint = \"" + c.escaped + "\"\r\n\r\n");
        // Put as "S" and "Hint" but looked up in lower case: names are matched without regard to
        // case.
        EXPECT_EQ(readIni(written).getString("s", "hint"), c.text);
    }
}

struct SplitCase {
    const char *name;
    std::string text;
    std::string lines;  // the item lines written for key "Hint"
};

// googletest finds this by the argument's namespace, so it must stay beside SplitCase. A failure
// then shows the case's name instead of its long strings.
void PrintTo(const SplitCase &c, std::ostream *os) {
    *os << c.name;
}

// Adds only the quotes and the line end; raw must already be escaped.
std::string quotedLine(const std::string &key, const std::string &raw) {
    return key + " = \"" + raw + "\"\r\n";
}

// The limit of 80 counts escaped characters. 78 letters and a tab make 78 + 2 = 80 and stay on one
// line; 79 and a tab make 81, so the cut falls inside the escape, with the backslash ending
// Line0001 and the t starting Line0002. Reading therefore has to join the pieces before it undoes
// the escapes.
const SplitCase kSplitCases[] = {
    {"Exactly80", std::string(80, 'a'), quotedLine("Hint", std::string(80, 'a'))},
    {"Escaped80", std::string(78, 'a') + "\t", quotedLine("Hint", std::string(78, 'a') + "\\t")},
    {"Length81", std::string(81, 'b'),
     quotedLine("Hint Line0001", std::string(80, 'b')) + quotedLine("Hint Line0002", "b")},
    {"EscapeSplitAcrossPieces", std::string(79, 'c') + "\t",
     quotedLine("Hint Line0001", std::string(79, 'c') + "\\") + quotedLine("Hint Line0002", "t")},
    {"HexEscapeSplit", std::string(78, 'd') + "\x01" + "z",
     quotedLine("Hint Line0001", std::string(78, 'd') + "\\x") +
         quotedLine("Hint Line0002", "01z")},
    {"QuoteSplit", std::string(79, 'e') + "\"",
     quotedLine("Hint Line0001", std::string(79, 'e') + "\\") + quotedLine("Hint Line0002", "\"")},
    {"ThreePieces", std::string(200, 'f'),
     quotedLine("Hint Line0001", std::string(80, 'f')) +
         quotedLine("Hint Line0002", std::string(80, 'f')) +
         quotedLine("Hint Line0003", std::string(40, 'f'))},
    {"Empty", "", quotedLine("Hint", "")},
};

class IniSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(IniSplitTest, LongValuesAreSplitAndReadBack) {
    const SplitCase &c = GetParam();
    IniDocument document;
    ASSERT_EQ(document.putString("S", "Hint", c.text), kIniOk);
    // An item after the long value shows that its pieces keep their place in the order and that
    // joining stops at the next key.
    ASSERT_EQ(document.putInt("S", "After", 1), kIniOk);
    const std::string written = document.writeToText();
    EXPECT_EQ(written, "[S]\r\n" + c.lines + "After = 1\r\n\r\n");
    const IniDocument back = readIni(written);
    EXPECT_EQ(back.getString("S", "Hint"), c.text);
    ASSERT_EQ(back.sections().size(), 1u);
    // Equal items mean that the numbered lines became one item again, not several.
    EXPECT_EQ(back.sections()[0].items(), document.sections()[0].items());
}

INSTANTIATE_TEST_SUITE_P(Values, IniSplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RewriteCase {
    std::string text;
    std::string written;
};

TEST(IniWriteTest, ReadValuesAreWrittenBackFaithfully) {
    // Raw text is not escaped on the way back out. In the third case the pieces "a and b" each
    // have just one quote, so it counts as text; joined they are "ab" with both quotes, and the
    // written value gets another pair around it. In the fourth, the blank after the bare a is
    // dropped while the blank inside the quotes stays, giving "a b".
    const RewriteCase cases[] = {
        {"[A]\nk = 12\nj=\"x\"", "[A]\r\nk = 12\r\nj = \"x\"\r\n\r\n"},
        {"[A]\nk = \"a", "[A]\r\nk = \"a\r\n\r\n"},
        {"[A]\nH Line0001= \"a\nH Line0002=b\" ", "[A]\r\nH = \"\"ab\"\"\r\n\r\n"},
        {"[A]\nH Line0001=a \nH Line0002=\" b\"", "[A]\r\nH = \"a b\"\r\n\r\n"},
        {"[A]\n[B]\n", "[A]\r\n\r\n[B]\r\n\r\n"},
        {"", ""},
    };
    for (const RewriteCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string written = readIni(c.text).writeToText();
        EXPECT_EQ(written, c.written);
        // Writing must settle after one pass: reading the written text and writing it again
        // changes nothing.
        EXPECT_EQ(readIni(written).writeToText(), written);
    }
}

std::string allBytes() {
    std::string text;
    // The zero byte is left out. The counter is an int because an unsigned char could never reach
    // 256 to end the loop.
    for (int byte = 1; byte < 256; ++byte)
        text += static_cast<char>(byte);
    return text;
}

TEST(IniWriteTest, RoundTripGivesTheSameObject) {
    IniDocument document;
    const struct {
        const char *section;
        const char *key;
        std::string text;
    } strings[] = {
        {"Name", "Project Name", "Demo"},
        {"Name", "Every Byte", allBytes()},
        {"Command 1", "Hint", std::string(500, 'h') + "\\\"\t"},
        {"Command 1", "Empty", ""},
        {"Command 1", "Blanks", "  padded  "},
        {"Command 2", "Quoted", "\"quoted\""},
    };
    for (const auto &s : strings)
        ASSERT_EQ(document.putString(s.section, s.key, s.text), kIniOk);
    // The lowest 32-bit value is built by a subtraction because 2147483648 does not fit a 32-bit
    // long before the minus is applied.
    ASSERT_EQ(document.putInt("Command 2", "Order", -2147483647L - 1), kIniOk);
    ASSERT_EQ(document.putUInt("Command 2", "Mask", 4294967295UL), kIniOk);
    // Putting an item and removing it leaves a section with no items, which must also survive the
    // round trip.
    ASSERT_EQ(document.putInt("Empty Section", "placeholder", 0), kIniOk);
    ASSERT_EQ(document.removeItem("Empty Section", "placeholder"), 1u);

    const IniDocument back = readIni(document.writeToText());
    // The loop below indexes both documents with one count, so a difference has to end the test
    // here.
    ASSERT_EQ(back.sectionCount(), document.sectionCount());
    for (std::size_t i = 0; i < back.sectionCount(); ++i) {
        EXPECT_EQ(back.sections()[i].name(), document.sections()[i].name());
        EXPECT_EQ(back.sections()[i].items(), document.sections()[i].items());
    }
    for (const auto &s : strings)
        EXPECT_EQ(back.getString(s.section, s.key), s.text);
    EXPECT_EQ(back.writeToText(), document.writeToText());
}

}  // namespace
}  // namespace platform
