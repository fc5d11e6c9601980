// Finding a text among the rows shown: in a row's hexadecimal bytes or in what it means,
// without regard to case, from the operator's row onwards (or backwards), wrapping round
// once. Over millions of rows this takes a while, so the search goes in steps of a bounded
// number of rows and the window stays alive between them.
//
//   Search search;
//   search.start("zoom direct", shownRows, current, Search::Forward);
//   while (search.step(store, shownRows, rowText, 20000) == Search::State::Running) {}
//   if (search.state() == Search::State::Found) go(search.found());
#pragma once
#include <cstddef>
#include <string>

#include "traffic/row_text.h"
#include "traffic/shown_rows.h"

namespace traffic {

// Puts `text` in lower case (ASCII), as finding a text without regard to case compares it.
void foldCase(std::string &text);

class Search {
public:
    enum class State { Idle, Running, Found, NotFound };
    enum Way { Forward, Backward };

    // From the row after `current` (before it, backward); `current` of size() or more
    // starts at the first (last) row.
    void start(const std::string &text, const ShownRows &shown, std::size_t current, Way way);
    State step(const Store &store, const ShownRows &shown, RowText &text, std::size_t budget);
    void cancel() { state_ = State::Idle; }

    State state() const { return state_; }
    std::size_t found() const { return found_; }  // a shown row
    std::size_t looked() const { return looked_; }
    std::size_t total() const { return total_; }

    // Whether the text of `row` holds `needle` (already lower case).
    static bool matches(const Row &row, const std::string &needle, RowText &text,
                        std::string &buffer);

private:
    State state_ = State::Idle;
    std::string needle_;
    std::string buffer_;
    Way way_ = Forward;
    std::size_t next_ = 0;
    std::size_t looked_ = 0;
    std::size_t total_ = 0;
    std::size_t found_ = 0;
};

}  // namespace traffic
