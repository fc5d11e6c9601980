// The run-in's per-camera results as rows of a table: one row per camera of the current or
// last run, drawn as an alert (bold, red, marked) from the moment the camera fails.
#pragma once
#include <string>
#include <vector>

#include "platform/row_source.h"
#include "results/tally.h"

namespace burnin {

class RunInRun;

class RunInTable final : public platform::RowSource {
public:
    std::span<const platform::TableColumn> columns() const override;
    std::size_t rowCount() override;
    void rowCells(std::size_t row, std::vector<std::string> &cells) override;
    platform::RowTone rowTone(std::size_t row) override;
};

// The cells of one camera's row, in the table's column order; `run` (when given) tells
// whether a camera that has not failed passed or its run ended early.
std::vector<std::string> resultCells(const results::Tally &tally, const RunInRun *run = nullptr);
// "41x3 02x1", "-" when none.
std::string errorsByCode(const results::Counters &counters);
// "12.0 / 100.2 / 101.0 / 180.5" (min / median / p99 / max in ms), "-" before the first.
std::string latencyText(const results::LatencyStats &stats);
// "PASS", "FAIL", or "STOPPED" / "INTERRUPTED" for a camera that had not failed when its run
// ended before its end.
const char *verdictText(const results::Tally &tally, const RunInRun *run = nullptr);
// "00:01:05 time-out: sent 82 01 ...; nothing ...", "" while none.
std::string firstFailureText(const results::Tally &tally);
// "hh:mm:ss" of a run-clock time (days shown as "2d 03:04:05").
std::string clockText(std::int64_t us);

}  // namespace burnin
