/*
 * Keeps the list of store rows a filter lets through in step with a store that grows at its end or
 * is emptied. setFilter turns the filter into a table of 256 answers and scans from row 0; catchUp
 * scans just the rows from scanned_ on, so rows_ stays in ascending order, which the binary search
 * in firstAtOrAfter needs. While the filter passes everything, rows_ stays empty and scanned_
 * alone gives the size.
 */
#include "traffic/shown_rows.h"

#include <algorithm>

namespace traffic {

// Each part of the key picks one bit of its mask, and all three must be set: key 0x25 is direction
// 1, kind 2 and camera 1.
bool Filter::passes(std::uint8_t key) const {
    const int direction = key & 1;
    const int kind = keyKind(key);
    const int camera = keyCamera(key);
    return (directions >> direction & 1) != 0 && (kinds >> kind & 1) != 0 &&
           (cameras >> camera & 1) != 0;
}

void ShownRows::setFilter(const Store &store, const Filter &filter) {
    filter_ = filter;
    all_ = filter.passesAll();
    for (int key = 0; key < 256; ++key)
        pass_[static_cast<std::size_t>(key)] = filter.passes(static_cast<std::uint8_t>(key));
    rows_.clear();
    // clear() alone keeps the capacity, which an index that is not needed would go on holding.
    if (all_) rows_.shrink_to_fit();
    scanned_ = 0;
    catchUp(store);
}

void ShownRows::catchUp(const Store &store) {
    const std::size_t end = store.size();
    if (end < scanned_) {  // the store was cleared under us
        rows_.clear();
        scanned_ = 0;
    }
    if (!all_) {
        store.forEachKey(scanned_, end, [this](std::size_t index, std::uint8_t key) {
            if (pass_[key]) rows_.push_back(static_cast<std::uint32_t>(index));
        });
    }
    // Moves on even when all_ is set, because size() then returns this count.
    scanned_ = end;
}

void ShownRows::clear() {
    rows_.clear();
    scanned_ = 0;
}

std::size_t ShownRows::firstAtOrAfter(std::size_t index) const {
    // With every row shown, shown and store numbers are the same, and an index past the end
    // becomes size(). Otherwise the position in rows_ is the answer: with rows 3, 7, 9, index 8
    // gives 2 and index 10 gives 3, which is size().
    if (all_) return std::min(index, scanned_);
    return static_cast<std::size_t>(std::lower_bound(rows_.begin(), rows_.end(), index) -
                                    rows_.begin());
}

}  // namespace traffic
