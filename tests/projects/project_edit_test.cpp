// Editing a project's commands: typed fields checked with the reason shown, commands laid
// out from the vocabulary, undo and redo, and the file unchanged by an edit taken back.
#include <gtest/gtest.h>

#include "platform/ini/ini_document.h"
#include "projects/project_edit.h"
#include "projects/pure/project_reader.h"
#include "projects/pure/project_writer.h"
#include "tests/projects/project_fixture.h"
#include "visca/command_table.h"

using projects::EditHistory;
using projects::Field;

namespace {

// The stock command most cases start from, built the way a loaded one looks: HintLen is 10 because
// the nine characters of the hint are counted with one more. Changing a value here also changes
// what the refused rows below expect, since a refusal must leave exactly these values behind.
CommandItem zoomTele() {
    CommandItem c;
    c.Order = 2;
    const std::uint8_t bytes[] = {0x81, 0x01, 0x04, 0x07, 0x02, 0xFF};
    std::copy(std::begin(bytes), std::end(bytes), c.Frame.begin());
    c.Wait = 500;
    c.GetResponse = 1;
    c.Repeat = 1;
    c.Hint = "Zoom tele";
    c.HintLen = 10;
    return c;
}

// One typed text for one field. In a refused row, shown holds the value from zoomTele(), so the
// row also states that the old value survived.
struct FieldCase {
    const char *name;
    Field field;
    const char *typed;
    const char *shown;   // the field's text afterwards
    const char *reason;  // part of the refusal; "" when taken
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const FieldCase kFieldCases[] = {
    {"FrameTypedWithBlanks",      Field::Frame, "81 01 04 07 03 FF", "81 01 04 07 03 FF", ""},
    {"FrameTypedWithoutBlanks",   Field::Frame, "8101040702ff",      "81 01 04 07 02 FF", ""},
    {"FrameWithoutEndRefused",    Field::Frame, "81 01 04 07 02",    "81 01 04 07 02 FF", "end"},
    {"FrameNotHexRefused",        Field::Frame, "81 0G 04 FF",       "81 01 04 07 02 FF", "hexadecimal digits"},
    {"FrameTooLongRefused",       Field::Frame, "81 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F FF",
                                                                     "81 01 04 07 02 FF", "Frame:"},
    {"FrameFfInTheMiddleRefused", Field::Frame, "81 FF 04 FF",       "81 01 04 07 02 FF", "Frame:"},
    {"WaitInMilliseconds",        Field::Wait,  "1500",              "1500", ""},
    {"WaitLargestTheFileHolds",   Field::Wait,  "4294967295",        "4294967295", ""},
    {"WaitPastTheFileRefused",    Field::Wait,  "4294967296",        "500", "0 to 4294967295"},
    {"WaitNegativeRefused",       Field::Wait,  "-1",                "500", "whole number"},
    {"WaitNotANumberRefused",     Field::Wait,  "half a second",     "500", "Wait (milliseconds)"},
    {"RepeatTimesSent",           Field::Repeat, "3",                "3", ""},
    {"RepeatInHex",               Field::Repeat, "0x10",             "16", ""},
    {"RepeatFractionRefused",     Field::Repeat, "1.5",              "1", "Repeat"},
    {"ResponseOff",               Field::GetResponse, "off",         "off", ""},
    {"ResponseOnByNumber",        Field::GetResponse, "1",           "on", ""},
    {"ResponseOtherRefused",      Field::GetResponse, "maybe",       "on", "on or off"},
    {"HintWithQuotes",            Field::Hint,  "Ask \"zoom\"",      "Ask \"zoom\"", ""},
};
// clang-format on

class FieldEdit : public ::testing::TestWithParam<FieldCase> {};

// setField gives back the reason for a refusal and an empty string when it took the text. For
// example, 4294967296 is one more than 32 bits hold, so the reason names the range 0 to 4294967295
// and Wait still reads 500.
TEST_P(FieldEdit, TakesTheTextOrSaysWhyNot) {
    const FieldCase &c = GetParam();
    CommandItem command = zoomTele();
    // A refusal is compared with this copy of the whole command, so a half-stored value in another
    // field would show as well.
    const CommandItem before = command;
    const std::string reason = projects::setField(command, c.field, c.typed);
    if (*c.reason) {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(command, before);
    } else {
        EXPECT_EQ(reason, "");
    }
    // Checked in both branches: the text is normalised on the way back, so 8101040702ff returns in
    // upper case with blanks, and 0x10 returns as 16.
    EXPECT_EQ(projects::fieldText(command, c.field), c.shown);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, FieldEdit, ::testing::ValuesIn(kFieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

// HintLen counts one more than the characters, so the seven of "Zoom in" give 8. An empty hint is
// the exception and gives 0, not 1.
TEST(FieldEdit, NewHintGetsItsLengthAndAnEmptyHintNone) {
    CommandItem command = zoomTele();
    EXPECT_EQ(projects::setField(command, Field::Hint, "Zoom in"), "");
    EXPECT_EQ(command.HintLen, 8u);
    EXPECT_EQ(projects::setField(command, Field::Hint, ""), "");
    EXPECT_EQ(command.HintLen, 0u);
}

// A file may declare more room than its hint needs. Typing the same nine characters again must not
// shrink 40 to 10, or an edit that changed nothing would alter the saved file.
TEST(FieldEdit, SameHintKeepsTheLengthTheFileDeclared) {
    CommandItem command = zoomTele();
    command.HintLen = 40;
    EXPECT_EQ(projects::setField(command, Field::Hint, "Zoom tele"), "");
    EXPECT_EQ(command.HintLen, 40u);
}

// One command of the vocabulary, looked up by its exact name, with the values as a user types
// them. An empty frame marks a refused row, and only then is the reason compared.
struct VocabularyCase {
    const char *name;
    const char *values;
    int address;
    const char *frame;   // "" when refused
    const char *reason;  // part of the refusal
};

// Several rows share a command name, so the values are printed too, to tell them apart.
void PrintTo(const VocabularyCase &c, std::ostream *os) {
    *os << c.name << " " << c.values;
}

class Vocabulary : public ::testing::TestWithParam<VocabularyCase> {};

// The address goes into the first byte, so 2 gives 82. Zoom Direct spreads 0x2A5C over four bytes,
// one hexadecimal digit in each: 02 0A 05 0C. Pan-tilt Absolute keeps its first two values as
// whole bytes, 18 and 14, and splits the last two in the same way.
TEST_P(Vocabulary, LaysOutTheCommandOrSaysWhyNot) {
    const VocabularyCase &c = GetParam();
    const visca::CommandRow *row = nullptr;
    for (const visca::CommandRow &r : visca::kCommandRows)
        if (std::string_view(r.name) == c.name) row = &r;
    // Has to stop the test here, because row is dereferenced below; a name misspelt in the table
    // ends up at this line.
    ASSERT_NE(row, nullptr);
    std::array<std::uint8_t, 16> frame{};
    const std::string reason = projects::vocabularyFrame(*row, c.address, c.values, frame);
    if (*c.frame) {
        EXPECT_EQ(reason, "");
        CommandItem command;
        command.Frame = frame;
        EXPECT_EQ(projects::frameText(command), c.frame);
        // rfind with position 0 asks whether the name begins with c.name. Whatever frameName adds
        // after it, such as values, is left open.
        EXPECT_EQ(projects::frameName(command).rfind(c.name, 0), 0u)
            << projects::frameName(command);
    } else {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, Vocabulary, ::testing::Values(
    VocabularyCase{"Zoom Tele",   "",            1, "81 01 04 07 02 FF", ""},
    VocabularyCase{"Zoom Direct", "0x2A5C",      2, "82 01 04 47 02 0A 05 0C FF", ""},
    VocabularyCase{"Power",       "on",          1, "81 01 04 00 02 FF", ""},
    VocabularyCase{"Zoom Tele (variable)", "5",  3, "83 01 04 07 25 FF", ""},
    VocabularyCase{"Pan-tilt Absolute", "0x18 0x14 0x0100 0xFF00", 1,
                   "81 01 06 02 18 14 00 01 00 00 0F 0F 00 00 FF", ""},
    VocabularyCase{"Zoom Direct", "",            1, "", "needs value (0..0xFFFF)"},
    VocabularyCase{"Zoom Direct", "0x10000",     1, "", "is not a"},
    VocabularyCase{"Power",       "maybe",       1, "", "on/standby"},
    VocabularyCase{"Zoom Tele",   "7",           1, "", "takes no values"},
    VocabularyCase{"Zoom Tele",   "",            0, "", "address"}));
// clang-format on

class History : public ::testing::Test {
protected:
    // Four commands with Orders 2, 4, 6 and 8. Wait runs from 0 to 3 and serves as a label, so a
    // list of waits shows which command stands where.
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            CommandItem c = zoomTele();
            c.Order = 2 * (i + 1);
            c.Wait = static_cast<std::uint32_t>(i);
            project.CommandList.push_back(c);
        }
        // Taken before the first edit, so that undoing everything can be compared with the whole
        // project and not just with the waits.
        original = project;
    }
    std::vector<std::uint32_t> waits() const {
        std::vector<std::uint32_t> w;
        for (const CommandItem &c : project.CommandList)
            w.push_back(c.Wait);
        return w;
    }
    ProjectInfo project, original;
    EditHistory history;
};

// One change of each kind is stacked up, then taken back to the start and done again to the end.
// The indexes in each step refer to the list as the step before left it.
TEST_F(History, EveryChangeUndoesAndRedoes) {
    using W = std::vector<std::uint32_t>;
    history.move(project, 1, -1);
    EXPECT_EQ(waits(), (W{1, 0, 2, 3}));
    history.remove(project, 2, 1);
    EXPECT_EQ(waits(), (W{1, 0, 3}));
    // A copy, because insert changes the very list this command comes from. Index 3 is then one
    // past the last of three commands, which appends.
    CommandItem copy = project.CommandList[2];
    history.insert(project, 3, {copy});
    EXPECT_EQ(waits(), (W{1, 0, 3, 3}));
    CommandItem changed = project.CommandList[0];
    changed.Wait = 9;
    history.replace(project, 0, changed);
    EXPECT_EQ(waits(), (W{9, 0, 3, 3}));
    EXPECT_TRUE(history.modified());
    // undo returns false once nothing is left to take back, which ends the loop; redo below works
    // the same way.
    while (history.undo(project)) {
    }
    EXPECT_EQ(project, original);
    EXPECT_FALSE(history.modified());
    while (history.redo(project)) {
    }
    EXPECT_EQ(waits(), (W{9, 0, 3, 3}));
}

// Moving the first command up or the last one down is refused with false. After the one move that
// works, from 3 to 2, touched() gives the command's new place.
TEST_F(History, MoveStopsAtTheEnds) {
    EXPECT_FALSE(history.move(project, 0, -1));
    EXPECT_FALSE(history.move(project, 3, 1));
    EXPECT_TRUE(history.move(project, 3, -1));
    EXPECT_EQ(history.touched(), 2);
}

// The saved state is the list with three commands. Undo leaves it, and the next removal discards
// the redo that led back to it, so no number of undos can reach it again and the project has to
// count as modified.
TEST_F(History, ANewChangeAfterUndoForgetsTheRedoAndTheSavedState) {
    history.remove(project, 0, 1);
    history.markSaved();
    history.undo(project);
    EXPECT_TRUE(history.modified());
    // Index 3 exists again only because the undo brought the fourth command back.
    history.remove(project, 3, 1);
    EXPECT_FALSE(history.canRedo());
    history.undo(project);
    EXPECT_TRUE(history.modified());  // the saved state was the one forgotten
}

// The largest Order counts, not the last one in the list: 14 and 3 give 16. Half the Order names
// the section, so the new command goes to [Command 8], after the 7 that Order 14 uses.
TEST(NewCommand, TakesASectionAfterEveryOneInUse) {
    ProjectInfo project;
    CommandItem a = zoomTele();
    a.Order = 14;
    CommandItem b = zoomTele();
    b.Order = 3;
    project.CommandList = {a, b};
    const CommandItem c = projects::newCommand(project, zoomTele().Frame);
    EXPECT_EQ(c.Order, 16);
    EXPECT_EQ(c.Repeat, 1u);
    EXPECT_EQ(c.GetResponse, 1u);
}

// Builds the text in memory through the same document type that read() parses, so the byte
// comparisons need no file on disk.
std::string textOf(const ProjectInfo &project) {
    platform::IniDocument doc;
    projects::ProjectNotes notes;
    projects::buildProjectDocument(&doc, project, notes);
    return doc.writeToText();
}

ProjectInfo read(const std::string &text) {
    platform::IniDocument doc;
    doc.readFromText(text);
    ProjectInfo project;
    projects::ProjectNotes notes;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_EQ(projects::readProjectDocument(doc, project, notes), 0);
    return project;
}

// Every edit is taken back by a further edit, without undo. With A and B as the commands of the
// example, the list goes from A B to B A and a new one, then back to A B, with Wait going 500,
// 750, 500. Any leftover in an Order or a length would show in the bytes.
TEST(ByteCompatibility, ExampleEditedThenRevertedGivesTheSameBytes) {
    ProjectInfo project = read(projects::testing::kExampleFile);
    EditHistory history;
    CommandItem changed = project.CommandList[0];
    ASSERT_EQ(projects::setField(changed, Field::Wait, "750"), "");
    history.replace(project, 0, changed);
    history.move(project, 1, -1);
    history.insert(project, 2, {projects::newCommand(project, changed.Frame)});
    // Proves that the edits reached the text, otherwise the comparison at the end would pass for
    // nothing.
    EXPECT_NE(textOf(project), projects::testing::kExampleFile);
    CommandItem back = project.CommandList[1];
    ASSERT_EQ(projects::setField(back, Field::Wait, "500"), "");
    history.replace(project, 1, back);  // typed back by hand
    history.remove(project, 2, 1);
    history.move(project, 0, 1);
    EXPECT_EQ(textOf(project), projects::testing::kExampleFile);
}

// Both commands go in one removal, so a single undo has to bring both back.
TEST(ByteCompatibility, ExampleUndoneToTheStartGivesTheSameBytes) {
    ProjectInfo project = read(projects::testing::kExampleFile);
    EditHistory history;
    history.remove(project, 0, 2);
    EXPECT_TRUE(project.CommandList.empty());
    history.undo(project);
    EXPECT_EQ(textOf(project), projects::testing::kExampleFile);
}

struct RemarkCase {
    const char *items;
    const char *remark;  // part of the problem shown; "" when the frame can run
};

class FrameRemark : public ::testing::TestWithParam<RemarkCase> {};

// A faulty frame does not stop the file from loading; the command stays in the list and can be
// shown with its problem. frameProblem gets only the command, so a value such as 260, which fits
// in no byte, has to be remembered there by the reader.
TEST_P(FrameRemark, ShowsWhyAStoredFrameCannotRun) {
    const std::string text =
        "[Name]\r\nNameLen = 2\r\nProject Name = \"x\"\r\n\r\n[Command 1]\r\n"
        "Order = 2\r\n" +
        std::string(GetParam().items);
    const ProjectInfo project = read(text);
    ASSERT_EQ(project.CommandList.size(), 1u);
    const std::string problem = projects::frameProblem(project.CommandList[0]);
    if (*GetParam().remark)
        EXPECT_NE(problem.find(GetParam().remark), std::string::npos) << problem;
    else
        EXPECT_EQ(problem, "");
    EXPECT_EQ(textOf(project).find("p17"), std::string::npos);  // never written
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, FrameRemark, ::testing::Values(
    RemarkCase{"p1 = 129\r\np2 = 1\r\np3 = 4\r\np4 = 7\r\np5 = 2\r\np6 = 255\r\n", ""},
    RemarkCase{"p1 = 129\r\np2 = 1\r\np3 = 4\r\np4 = 7\r\np5 = 2\r\n", "no FF end mark"},
    RemarkCase{"p1 = 129\r\np2 = 255\r\np3 = 4\r\np4 = 255\r\n", "FF in the middle"},
    RemarkCase{"p1 = 129\r\np2 = 1\r\np3 = 260\r\np4 = 255\r\n", "p3 = 260 does not fit"},
    RemarkCase{"p1 = 129\r\np2 = 1\r\np3 = 4\r\np4 = 255\r\np17 = 0\r\n", "beyond the 16 stored"}));
// clang-format on

}  // namespace
