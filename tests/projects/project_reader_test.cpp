// Reading project files: file texts against the records and notes they give.
#include <gtest/gtest.h>

#include "platform/ini/ini_document.h"
#include "projects/pure/project_reader.h"
#include "tests/projects/project_test_util.h"

namespace {

using projects::ProjectNotes;
using projects::ProjectPopup;
using projects::testing::command;
using projects::testing::project;

// Given once for each section that has a number but whose word is not exactly Command: [command
// 2], [Cmd 3] and [Name 2] all lead to it.
const std::string kWrong = projects::kWrongSectionNote;
// Given for a section name with no integer after its word. [Command], [Command x] and a second
// [Name] all get this note and not the wrong-section one, so the missing number counts before the
// word does.
const std::string kSscanf = projects::kSscanfCountNote;
// Comes with result -1, when the first section is not spelled exactly [Name] or the file has no
// section. The log stays empty in these cases.
const ProjectPopup kRefused{"Load Project", "Please Select Other file"};

// NameLen 5 is the four characters of Demo plus one for the terminator, the way both NameLen and
// HintLen count. The default text is 42 bytes long including the blank line added here; the case
// with HintLen 118 depends on that size, so changing the default shifts its limit.
std::string nameSection(const std::string &items = "NameLen = 5\nProject Name = \"Demo\"\n") {
    return "[Name]\n" + items + "\n";
}

// One file text and everything that reading it must produce. The log and popups are compared whole
// and in order, so an empty list means that nothing may be reported.
struct ReadCase {
    const char *what;
    std::string text;
    int result;
    ProjectInfo expected;  // for result -1: the record as the caller prefilled it
    std::vector<std::string> log;
    std::vector<ProjectPopup> popups;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failing case is then shown by its description and not as raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.what;
}

// A value written as " Line" items of 80 characters each, as saving splits a long one.
std::string lineItems(const std::string &key, const std::string &value) {
    std::string items;
    // Item numbers start at 1 while the offset moves by 80, and substr shortens the last piece.
    // 5000 characters give 63 items, the last holding 40. An empty value gives no item. The value
    // is written without escaping, so it must hold no quote or backslash.
    for (std::size_t at = 0, n = 1; at < value.size(); at += 80, ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%04zu", n);
        items += key + " Line" + number + " = \"" + value.substr(at, 80) + "\"\n";
    }
    return items;
}

// For a NameLen that differs from the text length plus one, which is what project() fills in. The
// reader keeps such a length when it is larger than the name but not larger than the whole file.
ProjectInfo withNameLen(ProjectInfo p, std::int32_t length) {
    p.NameLen = length;
    return p;
}

// The same for HintLen: 50 with the hint "abcde" stays 50, where command() would have set 6.
CommandItem withHintLen(CommandItem c, std::uint32_t length) {
    c.HintLen = length;
    return c;
}

// Has a value in every field a reader could forget to touch. After a successful read the old name,
// command and LogLen 3 must be gone, and after a refusal all of them must still be there.
ProjectInfo prefilled() {
    ProjectInfo p = project("Old", {command(8, "81 01 FF")}, 3);
    p.Order = 4;
    p.Path = "/old/path.ini";
    return p;
}

// Lengths in these rows include the terminator, so HintLen 4 keeps three characters of "abcdef"
// and HintLen 0 keeps none. A length beyond the text is kept up to the size of the file and cut
// above it. The two-command row is exactly 118 bytes (42 + 38 + 38), so 118 stays and 119 becomes
// 3, for "cd" and its terminator.
std::vector<ReadCase> readCases() {
    // One full Line item. With the single "b" of the second item the hint has 81 characters, hence
    // HintLen 82 in that row.
    const std::string a80(80, 'a');
    // Expected by each refused case: the record exactly as the caller passed it in.
    ProjectInfo untouched = prefilled();
    // Without commands in the file the prefilled command must disappear, and LogLen must fall to 0
    // because the file has no such key.
    ProjectInfo keptOrderAndPath = project("Demo");
    keptOrderAndPath.Order = 4, keptOrderAndPath.Path = "/old/path.ini";
    // Numbers are read by the range of their field. For a p value only the low byte stays: 257
    // gives 01, -1 gives FF and 65535 gives FF. HintLen 4294967295 still fits in 32 bits and is
    // cut with a note, while -1 is no length at all and gives 0 silently; Repeat = 4294967296 is
    // one too large and also gives 0. In the escape row the expected string is split after \x01,
    // because C++ would otherwise take the following e as a further hex digit.
    return {
        {"no commands: the Name section alone", nameSection(), 0, keptOrderAndPath, {}, {}},
        {"hint joined from two Line items (80 + 1 characters)",
         nameSection() + "[Command 1]\nOrder = 2\nHintLen = 82\nHint Line0001 = \"" + a80 +
             "\"\nHint Line0002 = \"b\"\n",
         0,
         project("Demo", {command(2, "", 0, 0, 0, a80 + "b")}),
         {},
         {}},
        {"hint escapes decoded",
         nameSection() + "[Command 1]\nHintLen = 10\nHint = \"a\\\"b\\\\c\\td\\x01e\"\n",
         0,
         project("Demo", {command(0, "", 0, 0, 0,
                                  std::string("a\"b\\c\td\x01"
                                              "e"))}),
         {},
         {}},
        {"p values keep their low 8 bits",
         nameSection() + "[Command 1]\np1 = 257\np2 = -1\np3 = 129\np16 = 65535\n",
         0,
         project("Demo", {command(0, "01 FF 81 00 00 00 00 00 00 00 00 00 00 00 00 FF")}),
         {},
         {}},
        {"keys found regardless of letter case",
         nameSection("namelen = 3\nPROJECT NAME = \"ab\"\nloglen = 7\n") +
             "[Command 3]\norder = 6\nP1 = 129\nwait = 9\ngetresponse = 1\nREPEAT = 2\n"
             "hintlen = 3\nHINT = \"xy\"\n",
         0,
         project("ab", {command(6, "81", 9, 1, 2, "xy")}, 7),
         {},
         {}},
        {"first section spelled name is refused",
         "[name]\nNameLen = 5\n",
         -1,
         untouched,
         {},
         {kRefused}},
        {"a file without sections is refused",
         "; nothing\nNameLen = 5\n",
         -1,
         untouched,
         {},
         {kRefused}},
        {"Name not first is refused",
         "[Command 1]\nOrder = 2\n" + nameSection(),
         -1,
         untouched,
         {},
         {kRefused}},
        {"section spelled command is skipped",
         nameSection() + "[command 2]\nOrder = 4\n[Command 3]\nOrder = 6\n",
         0,
         project("Demo", {command(6)}),
         {kWrong},
         {}},
        {"other words are skipped",
         nameSection() + "[Cmd 3]\nOrder = 6\n[Name 2]\n",
         0,
         project("Demo"),
         {kWrong, kWrong},
         {}},
        {"section without a number is skipped",
         nameSection() + "[Command]\nOrder = 2\n[Command x]\n[Name]\n",
         0,
         project("Demo"),
         {kSscanf, kSscanf, kSscanf},
         {}},
        {"Command 7abc and Command -3 are read",
         nameSection() + "[Command 7abc]\nOrder = 14\n[Command -3]\nOrder = -6\n",
         0,
         project("Demo", {command(14), command(-6)}),
         {},
         {}},
        {"commands in file order, not by number",
         nameSection() + "[Command 5]\nOrder = 10\n[Command 2]\nOrder = 4\n",
         0,
         project("Demo", {command(10), command(4)}),
         {},
         {}},
        {"two sections of one name each give their own items",
         nameSection() + "[Command 3]\nOrder = 6\np1 = 1\n[Command 3]\nOrder = 7\np1 = 2\n",
         0,
         project("Demo", {command(6, "01"), command(7, "02")}),
         {},
         {}},
        {"HintLen 0 with a hint gives no hint",
         nameSection() + "[Command 1]\nHintLen = 0\nHint = \"abcdef\"\n",
         0,
         project("Demo", {command(0)}),
         {},
         {}},
        {"HintLen 4 with six characters keeps three",
         nameSection() + "[Command 1]\nHintLen = 4\nHint = \"abcdef\"\n",
         0,
         project("Demo", {command(0, "", 0, 0, 0, "abc")}),
         {},
         {}},
        {"NameLen 3 keeps two characters of the name",
         nameSection("NameLen = 3\nProject Name = \"Demo\"\n"),
         0,
         project("De"),
         {},
         {}},
        {"comments, blank lines and empty values are ignored",
         "; a project\n\n[Name]\n  ; indented comment\nNameLen = 5\n\nProject Name = \"Demo\"\n"
         "[Command 1]\nOrder = 2\np1 = 129\nWait =\np2 =   \nWait = 7\n",
         0,
         project("Demo", {command(2, "81", 7)}),
         {},
         {}},
        {"missing and invalid keys give 0, not the previous command's values",
         nameSection() + "[Command 1]\nOrder = 2\np1 = 129\np2 = 9\nWait = 500\nGetResponse = 1\n"
                         "Repeat = 3\nHintLen = 3\nHint = \"ab\"\n"
                         "[Command 2]\nOrder = 12x\np2 = 1.5\nWait = -1\nRepeat = 4294967296\n"
                         "Hint = \"no length\"\n",
         0,
         project("Demo", {command(2, "81 09", 500, 1, 3, "ab"), command(0)}),
         {},
         {}},
        {"quoted numbers are read",
         nameSection() + "[Command 1]\nOrder = \"4\"\np1 = \"-2\"\n",
         0,
         project("Demo", {command(4, "FE")}),
         {},
         {}},
        {"missing NameLen gives no name",
         nameSection("Project Name = \"Demo\"\nLogLen = 2\n"),
         0,
         project(std::nullopt, {}, 2),
         {},
         {}},
        {"huge NameLen is cut to the name",
         nameSection("NameLen = 2147483647\nProject Name = \"Demo\"\n"),
         0,
         project("Demo"),
         {"LoadIniFileFunction: NameLen 2147483647 larger than the name, 5 used\n"},
         {}},
        {"negative NameLen gives no name",
         nameSection("NameLen = -5\nProject Name = \"Demo\"\n"),
         0,
         project(std::nullopt),
         {"LoadIniFileFunction: NameLen -5 out of range, project read without a name\n"},
         {}},
        {"NameLen without a name item gives an empty name and keeps its length",
         nameSection("NameLen = 9\n"),
         0,
         withNameLen(project(""), 9),
         {},
         {}},
        {"NameLen larger than the name but not than the file is kept",
         nameSection("NameLen = 40\nProject Name = \"Demo\"\n"),
         0,
         withNameLen(project("Demo"), 40),
         {},
         {}},
        {"HintLen larger than the hint but not than the file is kept",
         nameSection() + "[Command 1]\nHintLen = 50\nHint = \"abcde\"\n",
         0,
         project("Demo", {withHintLen(command(0, "", 0, 0, 0, "abcde"), 50)}),
         {},
         {}},
        {"HintLen as large as the file (118 bytes) is kept, one more is cut",
         nameSection() + "[Command 1]\nHintLen = 118\nHint = \"ab\"\n" +
             "[Command 2]\nHintLen = 119\nHint = \"cd\"\n",
         0,
         project("Demo",
                 {withHintLen(command(0, "", 0, 0, 0, "ab"), 118), command(0, "", 0, 0, 0, "cd")}),
         {"LoadIniFileFunction: HintLen 119 larger than the hint of [Command 2], 3 used\n"},
         {}},
        {"a name longer than anyone types is cut",
         nameSection("NameLen = 10001\n" + lineItems("Project Name", std::string(10000, 'n'))),
         0,
         project(std::string(projects::kLongestText, 'n')),
         {"LoadIniFileFunction: Project Name longer than 4096 characters, cut to them\n"},
         {}},
        {"a hint longer than anyone types is cut",
         nameSection() + "[Command 1]\nHintLen = 5001\n" +
             lineItems("Hint", std::string(5000, 'h')),
         0,
         project("Demo", {command(0, "", 0, 0, 0, std::string(projects::kLongestText, 'h'))}),
         {"LoadIniFileFunction: Hint of [Command 1] longer than 4096 characters, cut to them\n"},
         {}},
        {"a long hint with a small HintLen keeps its length",
         nameSection() + "[Command 1]\nHintLen = 100\n" + lineItems("Hint", std::string(5000, 'h')),
         0,
         project("Demo", {command(0, "", 0, 0, 0, std::string(99, 'h'))}),
         {},
         {}},
        {"huge HintLen is cut to the hint",
         nameSection() + "[Command 4]\nHintLen = 4294967295\nHint = \"abc\"\n",
         0,
         project("Demo", {command(0, "", 0, 0, 0, "abc")}),
         {"LoadIniFileFunction: HintLen 4294967295 larger than the hint of [Command 4], 4 used\n"},
         {}},
        {"negative HintLen is not a length",
         nameSection() + "[Command 4]\nHintLen = -1\nHint = \"abc\"\n",
         0,
         project("Demo", {command(0)}),
         {},
         {}},
        {"a NUL in a hint ends it",
         nameSection() + "[Command 1]\nHintLen = 6\nHint = \"ab\\x00cd\"\n",
         0,
         project("Demo", {withHintLen(command(0, "", 0, 0, 0, "ab"), 6)}),
         {},
         {}},
    };
}

class ProjectRead : public ::testing::TestWithParam<ReadCase> {};

// Runs once for each row of readCases(). Result, record, log and popups are checked with EXPECT,
// so one run shows every way in which a row differs.
TEST_P(ProjectRead, GivesTheRecordAndNotes) {
    const ReadCase &c = GetParam();
    platform::IniDocument document;
    document.readFromText(c.text);
    // Starting from a filled record, not an empty one, is what lets leftovers of an earlier
    // project show up as a difference.
    ProjectInfo record = prefilled();
    ProjectNotes notes;
    EXPECT_EQ(projects::readProjectDocument(document, record, notes), c.result);
    ProjectInfo expected = c.expected;
    // Set here for all rows, so that a row built with project() need not repeat them. For refused
    // rows it changes nothing, since prefilled() has the same two values.
    expected.Order = 4, expected.Path = "/old/path.ini";  // the caller's business, kept
    // Compares the whole record; on failure both sides are printed through the PrintTo of
    // project_test_util.h.
    EXPECT_EQ(record, expected);
    EXPECT_EQ(notes.log, c.log);
    EXPECT_EQ(notes.popups, c.popups);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectRead, ::testing::ValuesIn(readCases()));

// A section name with the number of fields found in it: 0 for blanks alone, 1 for a word, 2 for a
// word followed by an integer.
struct NameCase {
    const char *name;
    int fields;
    const char *word;
};

// The split follows scanf rules for a word and an integer. White space ends the word, so
// "Command+4" is a single word, and a sign without digits is no number. Text after the digits is
// ignored, which is why 7abc counts. Whether the word is an accepted one is not decided here: "Cmd
// 12 extra" gives two fields although the reader skips such a section.
TEST(SectionName, SplitsAsWordAndInteger) {
    // clang-format off
    const NameCase cases[] = {
        {"Command 3",      2, "Command"},
        {"Command 7abc",   2, "Command"},
        {"  Command\t-3",  2, "Command"},
        {"Command+4",      1, "Command+4"},
        {"Command +",      1, "Command"},
        {"Command x1",     1, "Command"},
        {"Command",        1, "Command"},
        {"Name",           1, "Name"},
        {"   ",            0, ""},
        {"Cmd 12 extra",   2, "Cmd"},
    };
    // clang-format on
    for (const NameCase &c : cases) {
        const projects::SectionNameParts parts = projects::splitSectionName(c.name);
        // The name is added to the message because the loop runs all names within one test.
        EXPECT_EQ(parts.fields, c.fields) << c.name;
        EXPECT_EQ(parts.word, c.word) << c.name;
    }
}

}  // namespace
