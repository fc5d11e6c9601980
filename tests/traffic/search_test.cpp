/*
 * Runs traffic::Search over the sample session and checks where it lands: forwards, backwards,
 * round the ends, under a filter, within a step's budget and after a clear. Fixture holds the
 * store, the rows shown and the row text that a step needs, and its find repeats step until the
 * search ends. Rows found are positions among the rows shown, not indexes of the store.
 */
#include <gtest/gtest.h>

#include "tests/traffic/traffic_records.h"
#include "traffic/search.h"

using namespace traffic_test;

namespace {

struct Fixture {
    traffic::Store store;
    traffic::ShownRows shown;
    traffic::RowText text;
    Fixture() {
        publish(store, sampleSession());
        shown.setFilter(store, {});
    }
    // Runs a search to its end in small steps; the shown row found, or -1.
    long find(const std::string &what, std::size_t from, traffic::Search::Way way) {
        traffic::Search search;
        search.start(what, shown, from, way);
        int steps = 0;
        while (search.step(store, shown, text, 3) == traffic::Search::State::Running)
            ++steps;
        // Sixteen rows at three a step need only a handful of steps.
        EXPECT_LT(steps, 100);
        return search.state() == traffic::Search::State::Found ? static_cast<long>(search.found())
                                                               : -1;
    }
};

struct SearchCase {
    const char *text;
    std::size_t from;
    traffic::Search::Way way;
    long found;
};

// The search begins beside the given row: forwards from row 3 it finds 4, although row 3 matches
// too. A start beyond the last row, such as 100, goes on from the first.
const SearchCase kSearchCases[] = {
    {"power", 0, traffic::Search::Forward, 3},        // "Power inquiry"
    {"power", 3, traffic::Search::Forward, 4},        // "Power: on"
    {"POWER: ON", 100, traffic::Search::Forward, 4},  // from the start, any case
    {"power", 4, traffic::Search::Backward, 3},
    {"power", 3, traffic::Search::Backward, 13},         // wraps round to the end
    {"a0 60 02", 0, traffic::Search::Forward, 8},        // in the hex
    {"error: syntax", 10, traffic::Search::Forward, 8},  // wraps round to the start
    {"nothing like this", 0, traffic::Search::Forward, -1},
    {"", 0, traffic::Search::Forward, -1},
};

TEST(TrafficSearch, FindsNextAndPreviousFromTheCurrentRow) {
    Fixture f;
    for (const SearchCase &c : kSearchCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.find(c.text, c.from, c.way), c.found);
    }
}

TEST(TrafficSearch, LooksOnlyAtTheRowsShown) {
    Fixture f;
    f.shown.setFilter(f.store, {1 << 2, 0x03, 0xFF});  // camera 2: rows 5..8
    // The error is row 8 of the store, the fourth of the rows 5 to 8 shown, hence position 3.
    EXPECT_EQ(f.find("error", 0, traffic::Search::Forward), 3);
    EXPECT_EQ(f.find("power", 0, traffic::Search::Forward), -1);
}

TEST(TrafficSearch, StepsLookAtNoMoreRowsThanTheBudget) {
    Fixture f;
    traffic::Search search;
    search.start("nothing like this", f.shown, 0, traffic::Search::Forward);
    // The text occurs nowhere, so it is the budget of five that ends this step.
    EXPECT_EQ(search.step(f.store, f.shown, f.text, 5), traffic::Search::State::Running);
    EXPECT_EQ(search.looked(), 5u);
}

TEST(TrafficSearch, RowsClearedMeanwhileEndTheSearch) {
    Fixture f;
    traffic::Search search;
    search.start("nothing like this", f.shown, 0, traffic::Search::Forward);
    f.store.clear();
    f.shown.catchUp(f.store);
    // The search was started over sixteen rows and now finds none; it has to end rather than go on
    // from its old position.
    EXPECT_EQ(search.step(f.store, f.shown, f.text, 5), traffic::Search::State::NotFound);
}

}  // namespace
