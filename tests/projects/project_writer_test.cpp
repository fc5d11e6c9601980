// Writing project files: records against the bytes of the file, and back again.
#include <gtest/gtest.h>

#include "platform/ini/ini_document.h"
#include "projects/pure/project_reader.h"
#include "projects/pure/project_writer.h"
#include "tests/projects/project_test_util.h"

namespace {

using projects::ProjectNotes;
using projects::testing::command;
using projects::testing::project;

// Runs the writer in its two stages, record to document and document to text, so the cases compare
// the exact text of a file without touching the disk. What the writer had to say ends up in the
// caller's notes.
std::string writtenText(const ProjectInfo &p, ProjectNotes &notes) {
    platform::IniDocument document;
    projects::buildProjectDocument(&document, p, notes);
    return document.writeToText();
}

// Gives the section headers in file order, brackets included. The first is found at the first '['
// of the text, later ones only right after a CR LF, so a bracket inside a later value is not taken
// for a header. Text with no '[' gives an empty list.
std::vector<std::string> headers(const std::string &text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find("\r\n[", at)) {
        // A later match starts at its CR, so two characters are skipped to stand on the '['. The
        // ++at below then leaves this bracket behind, or the search could not move on.
        if (text[at] != '[') at += 2;
        out.push_back(text.substr(at, text.find(']', at) - at + 1));
        ++at;
    }
    return out;
}

// One record with what its file must hold. The headers are compared as a whole list, so their
// order and number count, while each entry of lines only has to occur somewhere.
struct WriteCase {
    const char *what;
    ProjectInfo record;
    std::vector<std::string> headers;
    std::vector<std::string> lines;  // each must appear, CR LF included
    std::vector<std::string> log;
    std::vector<CommandItem> readBack;  // empty: the record's own commands
};

void PrintTo(const WriteCase &c, std::ostream *os) {
    *os << c.what;
}

// The section number is Order / 2, cut towards zero: 5 gives 2, 1 gives 0, -3 gives -1. If that
// section is taken, the command gets the highest number so far plus one. Orders 4, 8, 5, 9, 2
// therefore give 2, 4, then 5 for the clash on 2, 6 for the clash on 4, and 1. The log counts
// commands from 1. NameLen and HintLen are one more than the text where there is some: "Zoom tele"
// has 9 characters and gives 10.
std::vector<WriteCase> writeCases() {
    // A TAB is written as two characters, so 78 letters and a TAB just fill a line of 80. With 79
    // letters the 80th character is the backslash, and the t of the escape goes to the second Hint
    // item. A reader must join the items before it undoes the escapes.
    const std::string a78(78, 'a'), a79(79, 'a');
    return {
        {"no commands: the Name section alone",
         project(std::nullopt),
         {"[Name]"},
         {"[Name]\r\nNameLen = 0\r\nProject Name = \"\"\r\n\r\n"},
         {},
         {}},
        {"empty name: NameLen 1",
         project(""),
         {"[Name]"},
         {"[Name]\r\nNameLen = 1\r\nProject Name = \"\"\r\n\r\n"},
         {},
         {}},
        {"80 escaped characters on one line",
         project("P", {command(2, "", 0, 0, 0, a78 + "\t")}),
         {"[Name]", "[Command 1]"},
         {"HintLen = 80\r\nHint = \"" + a78 + "\\t\"\r\n\r\n"},
         {},
         {}},
        {"81 escaped characters in two items, split inside the escape",
         project("P", {command(2, "", 0, 0, 0, a79 + "\t")}),
         {"[Name]", "[Command 1]"},
         {"HintLen = 81\r\nHint Line0001 = \"" + a79 + "\\\"\r\nHint Line0002 = \"t\"\r\n\r\n"},
         {},
         {}},
        {"quote, backslash, TAB and 0x01 escaped",
         project("P", {command(2, "", 0, 0, 0,
                               std::string("a\"b\\c\td\x01"
                                           "e"))}),
         {"[Name]", "[Command 1]"},
         {"Hint = \"a\\\"b\\\\c\\td\\x01e\"\r\n"},
         {},
         {}},
        {"items in file order, bytes as 0..255",
         project("Demo", {command(2, "81 01 04 07 02 FF", 500, 1, 7, "Zoom tele")}),
         {"[Name]", "[Command 1]"},
         {"[Command 1]\r\nOrder = 2\r\np1 = 129\r\np2 = 1\r\np3 = 4\r\np4 = 7\r\np5 = 2\r\n"
          "p6 = 255\r\np7 = 0\r\n",
          "p16 = 0\r\nWait = 500\r\nGetResponse = 1\r\nRepeat = 7\r\nHintLen = 10\r\n"
          "Hint = \"Zoom tele\"\r\n\r\n"},
         {},
         {}},
        {"Order 1 in section 0, Order -3 in section -1",
         project("P", {command(1), command(-3), command(5)}),
         {"[Name]", "[Command 0]", "[Command -1]", "[Command 2]"},
         {"Order = -3\r\n"},
         {},
         {}},
        {"HintLen 0 writes an empty hint",
         [] {
             ProjectInfo p = project("P", {command(2)});
             // Only the text is changed after the command was built, so its length stays 0. The
             // writer goes by the length and drops the "x", which is why this case names a plain
             // command(2) as what is read back.
             p.CommandList[0].Hint = "x";
             return p;
         }(),
         {"[Name]", "[Command 1]"},
         {"HintLen = 0\r\nHint = \"\"\r\n"},
         {},
         {command(2)}},
        {"colliding Order gets the next number above the highest",
         project("P", {command(4), command(8), command(5), command(9), command(2)}),
         {"[Name]", "[Command 2]", "[Command 4]", "[Command 5]", "[Command 6]", "[Command 1]"},
         {"[Command 5]\r\nOrder = 5\r\n", "[Command 6]\r\nOrder = 9\r\n"},
         {"SaveProjectIni: command 3 (Order 5) would share [Command 2], written as [Command 5]\n",
          "SaveProjectIni: command 4 (Order 9) would share [Command 4], written as [Command 6]\n"},
         {}},
        {"collision below negative numbers",
         project("P", {command(-7), command(-6)}),
         {"[Name]", "[Command -3]", "[Command -2]"},
         {},
         {"SaveProjectIni: command 2 (Order -6) would share [Command -3], written as [Command "
          "-2]\n"},
         {}},
    };
}

class ProjectWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProjectWrite, GivesTheFileAndReadsBack) {
    const WriteCase &c = GetParam();
    ProjectNotes notes;
    const std::string text = writtenText(c.record, notes);
    EXPECT_EQ(headers(text), c.headers);
    for (const std::string &line : c.lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The blank line after the last section belongs to the format too, even when [Name] is the
    // only section.
    EXPECT_TRUE(text.ends_with("\r\n\r\n"));
    EXPECT_EQ(notes.log, c.log);

    // A second document is filled from the text alone, so nothing can survive the round trip that
    // the file does not hold.
    platform::IniDocument document;
    document.readFromText(text);
    ProjectInfo back;
    ProjectNotes readNotes;
    ASSERT_EQ(projects::readProjectDocument(document, back, readNotes), 0);
    ProjectInfo expected = c.record;
    if (!c.readBack.empty()) expected.CommandList = c.readBack;
    EXPECT_EQ(back, expected);
    // The reader stays silent even where the writer moved a command: Order 5 in [Command 5] comes
    // back as Order 5, because the Order item is stored beside the section number.
    EXPECT_TRUE(readNotes.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectWrite, ::testing::ValuesIn(writeCases()));

struct InsertCase {
    const char *what;
    // The three insert functions take different value types. Each lambda fixes its own value and
    // captures nothing, so it converts to this one pointer type and a single loop can run them
    // all.
    int (*insert)(IniText, const char *, const char *, ProjectNotes &);
    const char *written;
};

// clang-format off
const InsertCase kInserts[] = {
    {"signed",   [](IniText i, const char *s, const char *k, ProjectNotes &n) { return projects::insertIntItem(i, s, k, -5, n); },      "Key = -5"},
    {"unsigned", [](IniText i, const char *s, const char *k, ProjectNotes &n) { return projects::insertUIntItem(i, s, k, 4000000000UL, n); }, "Key = 4000000000"},
    {"string",   [](IniText i, const char *s, const char *k, ProjectNotes &n) { return projects::insertStringItem(i, s, k, "t\"x", n); }, "Key = \"t\\\"x\""},
};
// clang-format on

TEST(ProjectInsertItem, AddsOnceThenReplacesInPlaceWithALogLine) {
    for (const InsertCase &c : kInserts) {
        platform::IniDocument document;
        ProjectNotes notes;
        document.putInt("S", "First", 1);
        // The spelling differs from the "Key" inserted later, and the item sits between two
        // others, so the result shows both which spelling and which place survive.
        document.putInt("S", "key", 9);
        document.putInt("S", "Last", 2);
        EXPECT_EQ(c.insert(&document, "S", "New", notes), 1) << c.what;
        EXPECT_TRUE(notes.log.empty()) << c.what;
        // Names match without regard to case, so this finds "key", returns 0 instead of 1 and logs
        // a line, yet still replaces the value.
        EXPECT_EQ(c.insert(&document, "S", "Key", notes), 0) << c.what;
        EXPECT_EQ(notes.log,
                  std::vector<std::string>{"Inifile insert item Error Key item already exists\n"})
            << c.what;
        const std::string text = document.writeToText();
        // Cuts off "Key = ", six characters, leaving the bare value, such as -5, to be looked for
        // under both names.
        const std::string value = std::string(c.written).substr(6);
        // The replaced item keeps its old spelling and position, while the new one was added at
        // the end of the section.
        EXPECT_NE(text.find("First = 1\r\nkey = " + value + "\r\nLast = 2\r\nNew = " + value),
                  std::string::npos)
            << c.what << "\n"
            << text;
    }
}

}  // namespace
