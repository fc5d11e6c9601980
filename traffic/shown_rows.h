// Which rows the traffic view shows: a filter by camera, direction and kind, and the index
// of the rows it lets through. A filter is a table of the 256 key bytes, so choosing the
// rows is one pass over the store's key column; rows that arrive later are added to the
// index when the view next asks (catchUp), never one by one on the receive path.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "traffic/store.h"

namespace traffic {

struct Filter {
    std::uint16_t cameras = 0xFFFF;  // bit n: camera n (0: broadcasts and no camera)
    std::uint8_t directions = 0x03;  // bit 0: sent, bit 1: received
    std::uint16_t kinds = 0xFFFF;    // bit n: feed::Kind n

    bool passesAll() const { return cameras == 0xFFFF && directions == 0x03 && kinds == 0xFFFF; }
    bool passes(std::uint8_t key) const;
    bool operator==(const Filter &) const = default;
};

class ShownRows {
public:
    void setFilter(const Store &store, const Filter &filter);  // chooses afresh
    void catchUp(const Store &store);                          // the rows appended since
    void clear();

    const Filter &filter() const { return filter_; }
    std::size_t size() const { return all_ ? scanned_ : rows_.size(); }
    std::size_t storeIndex(std::size_t shown) const { return all_ ? shown : rows_[shown]; }
    // The first shown row at or after store row `index` (size() when none): where the
    // operator's row lands when the filter changes.
    std::size_t firstAtOrAfter(std::size_t index) const;
    std::size_t memoryUsed() const { return rows_.capacity() * sizeof(rows_[0]); }

private:
    Filter filter_;
    std::array<bool, 256> pass_{};
    bool all_ = true;
    std::vector<std::uint32_t> rows_;  // store rows, when the filter leaves some out
    std::size_t scanned_ = 0;          // store rows looked at
};

}  // namespace traffic
