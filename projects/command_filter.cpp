/*
 * Picks the commands whose hex, name or hint holds a typed text and maps between shown rows and
 * project positions. choose prepares the text in two forms, runs matches over the list and stores
 * the passing positions in ascending order. position and shownRow only read that stored result, so
 * it has to be chosen afresh when the list changes.
 */
#include "projects/command_filter.h"

#include <algorithm>

#include "projects/project_edit.h"
#include "traffic/search.h"

namespace projects {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

bool CommandFilter::matches(const CommandItem &command, std::string &buffer) const {
    buffer = fieldText(command, Field::Frame);
    // The hex without its blanks, matched from a byte's first digit only, so that "10"
    // does not find the 1 of 81 and the 0 of 01.
    std::string bytes = buffer;
    bytes.erase(std::remove_if(bytes.begin(), bytes.end(), blank), bytes.end());
    traffic::foldCase(bytes);
    if (!compact_.empty())
        for (std::size_t at = bytes.find(compact_); at != std::string::npos;
             at = bytes.find(compact_, at + 1))
            if (at % 2 == 0) return true;
    // The newlines keep a needle from matching across the end of one field and the start of the
    // next.
    buffer += '\n';
    buffer += frameName(command);
    buffer += '\n';
    buffer += command.Hint;
    traffic::foldCase(buffer);
    return buffer.find(needle_) != std::string::npos;
}

void CommandFilter::choose(const std::vector<CommandItem> &list, const std::string &text) {
    needle_ = text;
    // For blanks only, the search gives npos and the erase empties the needle; the next line then
    // adds 1 to npos, which wraps to 0 and is harmless.
    needle_.erase(0, needle_.find_first_not_of(" \t"));
    needle_.erase(needle_.find_last_not_of(" \t") + 1);
    traffic::foldCase(needle_);
    compact_ = needle_;
    compact_.erase(std::remove_if(compact_.begin(), compact_.end(), blank), compact_.end());
    rows_.clear();
    if (!active()) {
        rows_.shrink_to_fit();
        return;
    }
    std::string buffer;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (matches(list[i], buffer)) rows_.push_back(static_cast<std::uint32_t>(i));
}

long CommandFilter::position(long shown, std::size_t total) const {
    if (shown < 0 || static_cast<std::size_t>(shown) >= shownCount(total)) return -1;
    const std::size_t at =
        active() ? rows_[static_cast<std::size_t>(shown)] : static_cast<std::size_t>(shown);
    // Rows chosen from a longer list can point past `total`; those give -1.
    return at < total ? static_cast<long>(at) : -1;
}

long CommandFilter::shownRow(long position, std::size_t total) const {
    if (position < 0 || static_cast<std::size_t>(position) >= total) return -1;
    if (!active()) return position;
    // The binary search relies on ascending rows_: with {2, 5, 9}, position 5 gives row 1, while 6
    // lands on 9 and gives -1.
    const auto it =
        std::lower_bound(rows_.begin(), rows_.end(), static_cast<std::uint32_t>(position));
    if (it == rows_.end() || *it != static_cast<std::uint32_t>(position)) return -1;
    return static_cast<long>(it - rows_.begin());
}

}  // namespace projects
