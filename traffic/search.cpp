/*
 * Looks through the shown rows for a piece of text, ignoring ASCII case, a limited number of rows
 * at a time. start folds the needle and picks the first row; step then goes round the list until a
 * row matches or each has been looked at once. Its place is kept between calls, and after Found or
 * NotFound a step just returns that state.
 */
#include "traffic/search.h"

#include <algorithm>

namespace traffic {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void foldCase(std::string &text) {
    std::transform(text.begin(), text.end(), text.begin(), lower);
}

void Search::start(const std::string &text, const ShownRows &shown, std::size_t current, Way way) {
    needle_ = text;
    foldCase(needle_);
    way_ = way;
    total_ = shown.size();
    looked_ = 0;
    if (total_ == 0 || needle_.empty()) {
        state_ = State::NotFound;
        return;
    }
    // A current at or past the end means no starting row. Otherwise the search begins beside it
    // and reaches it last: with 5 rows, Forward from 4 starts at 0. Backward adds total_ before
    // subtracting, as an unsigned 0 - 1 would wrap.
    const bool fromEnd = current >= total_;
    if (way == Forward) {
        next_ = fromEnd ? 0 : (current + 1) % total_;
    } else {
        next_ = fromEnd ? total_ - 1 : (current + total_ - 1) % total_;
    }
    state_ = State::Running;
}

bool Search::matches(const Row &row, const std::string &needle, RowText &text,
                     std::string &buffer) {
    buffer.clear();
    text.appendHex(buffer, row);
    // The line break keeps a needle from matching across the end of the hex and the start of the
    // meaning.
    buffer += '\n';
    buffer += text.meaning(row);
    foldCase(buffer);
    return buffer.find(needle) != std::string::npos;
}

Search::State Search::step(const Store &store, const ShownRows &shown, RowText &text,
                           std::size_t budget) {
    if (state_ != State::Running) return state_;
    if (shown.size() < total_) {  // cleared or filtered meanwhile: the rows are not those
        state_ = State::NotFound;
        return state_;
    }
    for (std::size_t n = 0; n < budget && looked_ < total_; ++n, ++looked_) {
        const std::size_t at = next_;
        next_ = way_ == Forward ? (next_ + 1) % total_ : (next_ + total_ - 1) % total_;
        if (matches(store.row(shown.storeIndex(at)), needle_, text, buffer_)) {
            found_ = at;
            // Returning skips the loop's own increment.
            ++looked_;
            state_ = State::Found;
            return state_;
        }
    }
    if (looked_ >= total_) state_ = State::NotFound;
    return state_;
}

}  // namespace traffic
