/*
 * Serves the inquiry table in two modes, chosen by whether a comparison is held. Without one, a
 * row index points into the shown snapshot; with one, it points into the comparison's rows, and
 * the golden and shown snapshots are searched by inquiry to fill the cells. The comparison is not
 * refreshed by itself: compareAgain has to run after shown, golden or complete changes, or the
 * table and verdictText keep the old result.
 */
#include "panels/snapshot_rows.h"

#include <array>

namespace panels {

namespace {

constexpr platform::TableColumn kColumns[] = {
    {"Inquiry", 24}, {"Raw answer", 34}, {"Meaning", 40}, {"Golden", 40}, {"Verdict", 0},
};

platform::RowTone toneOfOutcome(const std::string &outcome) {
    return outcome == "answered" ? platform::RowTone::Plain : platform::RowTone::Warning;
}

platform::RowTone toneOfVerdict(snapshot::RowVerdict verdict) {
    switch (verdict) {
        case snapshot::RowVerdict::Same:
            return platform::RowTone::Plain;
        case snapshot::RowVerdict::Excluded:
            return platform::RowTone::Grey;
        case snapshot::RowVerdict::Different:
        case snapshot::RowVerdict::Missing:
            // Different and Missing leave the switch to share the alert tone below, as would a
            // verdict not named here.
            break;
    }
    return platform::RowTone::Alert;
}

}  // namespace

std::span<const platform::TableColumn> SnapshotRows::columns() const {
    return kColumns;
}

std::size_t SnapshotRows::rowCount() {
    return comparison ? comparison->rows.size() : shown.rows.size();
}

void SnapshotRows::rowCells(std::size_t row, std::vector<std::string> &cells) {
    // Blanks all five cells first, so a row past the end shows empty, and Golden and Verdict stay
    // empty while there is no comparison.
    cells.assign(std::size(kColumns), {});
    if (!comparison) {
        if (row >= shown.rows.size()) return;
        const snapshot::Row &r = shown.rows[row];
        cells[0] = r.name.empty() ? r.inquiry : r.name;
        cells[1] = r.reply;
        cells[2] = r.meaning;
        return;
    }
    if (row >= comparison->rows.size()) return;
    const snapshot::ComparedRow &c = comparison->rows[row];
    const snapshot::Row *g = golden ? golden->find(c.inquiry) : nullptr;
    const snapshot::Row *a = shown.find(c.inquiry);
    cells[0] = g != nullptr && !g->name.empty() ? g->name : c.inquiry;
    cells[1] = a != nullptr ? a->reply : "";
    cells[2] = a != nullptr ? a->meaning : "(not in the snapshot)";
    cells[3] = c.golden;
    cells[4] = snapshot::verdictName(c.verdict);
}

platform::RowTone SnapshotRows::rowTone(std::size_t row) {
    if (comparison)
        return row < comparison->rows.size() ? toneOfVerdict(comparison->rows[row].verdict)
                                             : platform::RowTone::Plain;
    return row < shown.rows.size() ? toneOfOutcome(shown.rows[row].outcome)
                                   : platform::RowTone::Plain;
}

std::string SnapshotRows::inquiryOf(std::size_t row) const {
    if (comparison) return row < comparison->rows.size() ? comparison->rows[row].inquiry : "";
    return row < shown.rows.size() ? shown.rows[row].inquiry : "";
}

void SnapshotRows::compareAgain() {
    // Dropping the old result first returns the table to plain answers when there is no golden
    // snapshot or the shown one is incomplete.
    comparison.reset();
    if (golden && complete) comparison = snapshot::compare(*golden, shown);
}

std::string SnapshotRows::verdictText() const {
    if (!comparison) return {};
    // Indexed by the verdict's numeric value, so the verdicts must stay within 0 to 3; a new one
    // needs a larger array and a place in the list below.
    std::array<int, 4> counts{};
    for (const snapshot::ComparedRow &row : comparison->rows)
        ++counts[static_cast<size_t>(row.verdict)];
    std::string text = comparison->pass ? "PASS:" : "FAIL:";
    const char *separator = " ";
    for (snapshot::RowVerdict verdict :
         {snapshot::RowVerdict::Different, snapshot::RowVerdict::Missing,
          snapshot::RowVerdict::Same, snapshot::RowVerdict::Excluded}) {
        const int count = counts[static_cast<size_t>(verdict)];
        // Verdicts with no rows are left out: counts of 2 different, 0 missing and 70 same read
        // "FAIL: 2 different, 70 same".
        if (count == 0) continue;
        text += separator + std::to_string(count) + " " + snapshot::verdictName(verdict);
        separator = ", ";
    }
    return text;
}

}  // namespace panels
