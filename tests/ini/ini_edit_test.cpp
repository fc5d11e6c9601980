/*
 * Runs edits through the Ini_ functions and compares the resulting document with a one-line dump,
 * in which a section shows as [name] and its items are joined by |. A table row gives the starting
 * text, a function that edits it and the dump expected; the parameterised test applies them to an
 * IniDocument of its own. The last test takes an object from Ini_New instead and looks at return
 * values, in an order that matters because later calls see what earlier removals left.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ini/ini_kit.h"
#include "tests/ini/ini_test_util.h"

namespace platform {
namespace {

using testing::dumpIni;

struct EditCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char *name;
    const char *text;
    // A plain function pointer, so the lambdas in the table cannot capture anything. What the
    // calls return is dropped; the dump alone decides.
    void (*edit)(IniText ini);
    const char *expected;
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const EditCase &c, std::ostream *os) {
    *os << c.name;
}

const EditCase kEditCases[] = {
    {"PutReplacesInPlace", "[A]\nx=1\nk=2\ny=3",
     [](IniText ini) { Ini_PutInt(ini, " a", "K ", 9); }, "[A]x=1|k=9|y=3"},
    {"PutReplacesFirstOfDuplicates", "[A]\nk=1\nk=2",
     [](IniText ini) { Ini_PutString(ini, "A", "k", "v"); }, "[A]k=\"v\"|k=2"},
    {"PutAppendsNewKey", "[A]\nx=1\n[B]\ny=2", [](IniText ini) { Ini_PutInt(ini, "A", "z", 3); },
     "[A]x=1|z=3[B]y=2"},
    {"PutCreatesSectionAtEnd", "[A]\nx=1", [](IniText ini) { Ini_PutUInt(ini, " New ", " k ", 3); },
     "[A]x=1[New]k=3"},
    {"PutNullTextIsEmpty", "[A]", [](IniText ini) { Ini_PutString(ini, "A", "k", nullptr); },
     "[A]k=\"\""},
    {"PutRejectsUnwritableKeys", "[A]",
     [](IniText ini) {
         // Written out, such keys would read back as something else: "a=b" splits at its first
         // equals sign, "[k" looks like a header and ";k" like a comment. The blank section name
         // in the last call must not create a section either.
         Ini_PutInt(ini, "A", "", 1);
         Ini_PutInt(ini, "A", "a=b", 1);
         Ini_PutInt(ini, "A", "[k", 1);
         Ini_PutInt(ini, "A", ";k", 1);
         Ini_PutInt(ini, "A", "k\n", 1);
         Ini_PutInt(ini, " ", "k", 1);
     },
     "[A]"},
    {"RemoveItemRemovesAll", "[A]\nk=1\nx=2\nK=3\n k =4",
     [](IniText ini) { Ini_RemoveItem(ini, "A", "k"); }, "[A]x=2"},
    {"RemoveLastItemKeepsSection", "[A]\nk=1\n[B]",
     [](IniText ini) { Ini_RemoveItem(ini, "A", "k"); }, "[A][B]"},
    {"EmptySectionByPlaceholder", "[A]",
     [](IniText ini) {
         // The put creates [B] at the end, and taking its sole item away again leaves the section
         // standing empty.
         Ini_PutInt(ini, "B", "placeholder", 0);
         Ini_RemoveItem(ini, "B", "placeholder");
     },
     "[A][B]"},
    {"RemoveSectionRemovesFirst", "[A]\nk=1\n[B]\n[a]\nk=2",
     [](IniText ini) { Ini_RemoveSection(ini, "A"); }, "[B][a]k=2"},
    {"RemoveThenPutFindsRemaining", "[A]\nk=1\n[B]\n[a]\nk=2",
     [](IniText ini) {
         // Names match without regard to case, so this removes [A], the first match, and not [a].
         // The put to "A" then lands in the remaining [a], turning its 2 into 5 instead of adding
         // a section.
         Ini_RemoveSection(ini, "a");
         Ini_PutInt(ini, "A", "k", 5);
     },
     "[B][a]k=5"},
    {"RemoveMissingChangesNothing", "[A]\nk=1",
     [](IniText ini) {
         Ini_RemoveSection(ini, "Z");
         Ini_RemoveItem(ini, "A", "z");
         Ini_RemoveItem(ini, "Z", "k");
     },
     "[A]k=1"},
};

class IniEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, EditsInPlace) {
    IniDocument document;
    document.readFromText(GetParam().text);
    GetParam().edit(&document);
    EXPECT_EQ(dumpIni(document), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Edits, IniEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(IniKitTest, ReportsSectionsAndResults) {
    IniText ini = Ini_New(0);
    ASSERT_NE(ini, nullptr);
    ini->readFromText("[One]\nk=1\n[Two]\n[one]\n");
    EXPECT_EQ(Ini_NumberOfSections(ini), 3);
    // Sections are numbered from 1, so 0, 4 and -1 lie outside the three that exist.
    const struct {
        int n;
        int result;
        const char *name;
    } nth[] = {{0, 0, ""}, {1, 1, "One"}, {3, 1, "one"}, {4, 0, ""}, {-1, 0, ""}};
    for (const auto &c : nth) {
        // Starts non-empty to show that a number out of range clears the name as well as returning
        // 0.
        std::string name = "stale";
        EXPECT_EQ(Ini_NthSectionName(ini, c.n, name), c.result) << c.n;
        EXPECT_EQ(name, c.name) << c.n;
    }
    EXPECT_EQ(Ini_SectionExists(ini, " TWO "), 1);
    EXPECT_EQ(Ini_SectionExists(ini, "Three"), 0);
    EXPECT_EQ(Ini_ItemExists(ini, "ONE", "K"), 1);
    EXPECT_EQ(Ini_ItemExists(ini, "Two", "k"), 0);
    EXPECT_EQ(Ini_RemoveItem(ini, "one", "k"), 1);
    EXPECT_EQ(Ini_RemoveItem(ini, "one", "k"), 0);
    EXPECT_EQ(Ini_RemoveSection(ini, "two"), 1);
    EXPECT_EQ(Ini_RemoveSection(ini, "two"), 0);
    EXPECT_EQ(Ini_PutInt(ini, "", "k", 1), kIniErrArgument);
    EXPECT_EQ(Ini_PutInt(nullptr, "A", "k", 1), kIniErrArgument);
    EXPECT_EQ(Ini_NumberOfSections(nullptr), kIniErrArgument);
    // Three sections less the removed [Two]; the refused puts added none.
    EXPECT_EQ(Ini_NumberOfSections(ini), 2);
    Ini_Dispose(ini);
}

}  // namespace
}  // namespace platform
