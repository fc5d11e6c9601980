// Choosing the commands the project view shows by a text: in the decoded name, the frame's
// hex with or without blanks, or the hint, in any case; each shown row keeps its position.
#include <gtest/gtest.h>

#include <algorithm>

#include "projects/command_filter.h"

namespace {

// Builds a fixed list of four commands, lets a CommandFilter choose from it by a text, and
// compares the list positions that the filter then shows. A row counts the shown commands and a
// position counts the whole list; the tests check the mapping both ways. The filter is told the
// list's size at each query, so a list that changed after choose() can be tested too.
CommandItem command(std::initializer_list<std::uint8_t> bytes, const char *hint) {
    CommandItem c;
    std::copy(bytes.begin(), bytes.end(), c.Frame.begin());
    c.Hint = hint;
    // The length counts one more than the text, so "first" gives 6, while an empty hint gives 0.
    c.HintLen = c.Hint.empty() ? 0 : static_cast<std::uint32_t>(c.Hint.size() + 1);
    return c;
}

const std::vector<CommandItem> kList = {
    command({0x81, 0x01, 0x04, 0x07, 0x02, 0xFF}, "first"),                    // Zoom Tele
    command({0x81, 0x09, 0x04, 0x47, 0xFF}, "Ask the position"),               // an inquiry
    command({0x81, 0x01, 0x04, 0x00, 0x03, 0xFF}, "Standby before the test"),  // Power
    command({0x81, 0x01, 0x04, 0x07, 0x03, 0xFF}, ""),                         // Zoom Wide
};

// Asks for each shown row in turn, so the result checks the order of the rows as well as the
// choice.
std::vector<long> shownPositions(const projects::CommandFilter &filter) {
    std::vector<long> positions;
    for (std::size_t row = 0; row < filter.shownCount(kList.size()); ++row)
        positions.push_back(filter.position(static_cast<long>(row), kList.size()));
    return positions;
}

struct FilterCase {
    const char *what;
    const char *text;
    std::vector<long> shown;
};

class CommandFilterTest : public testing::TestWithParam<FilterCase> {};

// Hex must match from the start of a byte: "10" occurs in the digits 81 01 04, but across two
// bytes, so it shows nothing. "03ff" fits the two frames that end in 03 FF.
TEST_P(CommandFilterTest, ShowsTheCommandsThatHoldTheText) {
    projects::CommandFilter filter;
    filter.choose(kList, GetParam().text);
    EXPECT_EQ(shownPositions(filter), GetParam().shown) << GetParam().what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CommandFilterTest, testing::Values(
    FilterCase{"decoded name, other case",   "ZOOM WIDE",   {3}},
    FilterCase{"hex with blanks",            "04 07",       {0, 3}},
    FilterCase{"hex without blanks",         "0407",        {0, 3}},
    FilterCase{"hex without blanks, case",   "03ff",        {2, 3}},
    FilterCase{"hex from a byte's start",    "10",          {}},
    FilterCase{"hint",                       "before THE",  {2}},
    FilterCase{"no match",                   "pan tilt",    {}},
    FilterCase{"empty shows all",            "",            {0, 1, 2, 3}},
    FilterCase{"blanks only show all",       "   ",         {0, 1, 2, 3}}));
// clang-format on

TEST(CommandFilter, ShownRowsMapToPositionsAndBack) {
    projects::CommandFilter filter;
    filter.choose(kList, "81 01 04 07");
    EXPECT_TRUE(filter.active());
    EXPECT_EQ(filter.shownCount(kList.size()), 2u);
    // The text fits positions 0 and 3, so row 1 is position 3 and row 2 is already past the end,
    // which gives -1.
    EXPECT_EQ(filter.position(1, kList.size()), 3);
    EXPECT_EQ(filter.position(2, kList.size()), -1);
    EXPECT_EQ(filter.shownRow(3, kList.size()), 1);
    EXPECT_EQ(filter.shownRow(2, kList.size()), -1);  // hidden
    // With an empty text the filter is off and a row is its own position, so position 2, hidden
    // before, is row 2 again.
    filter.choose(kList, "");
    EXPECT_FALSE(filter.active());
    EXPECT_EQ(filter.shownRow(2, kList.size()), 2);
    EXPECT_EQ(filter.position(2, kList.size()), 2);
}

TEST(CommandFilter, ARowPastAShortenedListHasNoPosition) {
    projects::CommandFilter filter;
    filter.choose(kList, "0407");
    // The filter chose positions 0 and 3 from four commands, and the list now has two. Row 1 must
    // give -1, or a caller would index past the end.
    const std::vector<CommandItem> shorter(kList.begin(), kList.begin() + 2);
    EXPECT_EQ(filter.position(1, shorter.size()), -1);  // position 3 is gone
}

}  // namespace
