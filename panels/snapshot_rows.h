// What the inquiry panel's table shows: the answers of an inquire-all as they come (or of a
// snapshot file opened), and, once a golden snapshot is chosen, each golden row beside its
// counterpart with the verdict of the comparison.
#pragma once

#include <optional>
#include <string>

#include "platform/row_source.h"
#include "snapshot/compare.h"
#include "snapshot/snapshot.h"

namespace panels {

class SnapshotRows final : public platform::RowSource {
public:
    std::span<const platform::TableColumn> columns() const override;
    std::size_t rowCount() override;
    void rowCells(std::size_t row, std::vector<std::string> &cells) override;
    platform::RowTone rowTone(std::size_t row) override;

    // The inquiry a row of the table stands for, "" when there is no such row.
    std::string inquiryOf(std::size_t row) const;
    // Compares what is shown against the golden snapshot, when there are both.
    void compareAgain();
    // "PASS: 70 same, 3 excluded" or "FAIL: 2 different, 1 missing, 70 same".
    std::string verdictText() const;

    snapshot::Snapshot shown;  // the answers shown: taken now, or opened from a file
    bool complete = false;     // shown holds every inquiry (a snapshot that may be saved)
    std::optional<snapshot::Snapshot> golden;
    std::string goldenPath;
    std::optional<snapshot::Comparison> comparison;
};

}  // namespace panels
