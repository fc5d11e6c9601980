/*
 * Turns a run's tallies into the text cells and tones of a table, one row per camera. The table
 * keeps no state: each row call looks up the last run anew, so what is shown follows the tallies
 * as they change, and without a run there are no rows. resultCells() gathers a row from the text
 * helpers, which can also be called on their own.
 */
#include "burnin/runin_table.h"

#include <cstdio>
#include <string_view>

#include "burnin/runin_control.h"

namespace burnin {

namespace {

// clang-format off
constexpr platform::TableColumn kColumns[] = {
    {"Camera",         7},
    {"Link",          20},
    {"Unit",          30},
    {"Sent",           8},
    {"Acked in time",  8},
    {"Completed",      8},
    {"Time-outs",      7},
    {"Errors (code)", 10},
    {"Wrong addr.",    7},
    {"No ack",         6},
    {"Garbage",        7},
    {"Ack ms min/med/p99/max", 34},
    {"Verdict",        6},
    {"First failure",  0},
};
// clang-format on

std::string number(std::int64_t n) {
    return std::to_string(n);
}

std::string ms(std::int64_t us) {
    char text[32];
    // Rounded to one decimal: 100,249 us reads "100.2".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(us) / 1000.0);
    return text;
}

std::string packed(const std::string &hex) {
    std::string text;
    for (char ch : hex)
        if (ch != ' ') text += ch;
    return text;
}

// "v 0020040E010002 id 00000000": the answers' bytes, packed.
std::string unitText(const results::Unit &unit) {
    if (unit.version.empty() && unit.id.empty()) return "(did not answer)";
    std::string text;
    if (!unit.version.empty()) text = "v " + packed(unit.version);
    if (!unit.id.empty()) text += (text.empty() ? "id " : " id ") + packed(unit.id);
    return text;
}

// The link's place in kColumns; it must move with that column, since linkText() takes its width
// from there.
constexpr std::size_t kLinkColumn = 1;

// The link's device, its end kept when it is longer than the column ("…by-id/usb-FTDI-port0").
std::string linkText(const std::string &link) {
    constexpr auto kWidth = static_cast<std::size_t>(kColumns[kLinkColumn].widthChars);
    constexpr std::string_view kCut = "…";  // three bytes
    if (link.size() <= kWidth) return link;
    // Lengths are in bytes. At a width of 20 the mark takes 3, so the last 17 bytes of the link
    // are kept.
    return std::string(kCut) + link.substr(link.size() - (kWidth - kCut.size()));
}

}  // namespace

std::string clockText(std::int64_t us) {
    std::int64_t s = us / 1'000'000;
    char text[40];
    const std::int64_t days = s / 86400;
    // The days are taken off before the hours are worked out. 183,845,000,000 us are 183,845 s: 2
    // days leave 11,045 s, which gives "2d 03:04:05".
    s %= 86400;
    if (days > 0)
        std::snprintf(text, sizeof text, "%lldd %02lld:%02lld:%02lld", static_cast<long long>(days),
                      static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                      static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

std::string errorsByCode(const results::Counters &counters) {
    std::string text;
    for (const auto &[code, count] : counters.errorsByCode) {
        char item[24];
        // The code is in hex and its count in decimal, so code 0x41 seen three times reads "41x3";
        // the space goes before every item but the first.
        std::snprintf(item, sizeof item, "%s%02Xx%lld", text.empty() ? "" : " ", code,
                      static_cast<long long>(count));
        text += item;
    }
    return text.empty() ? "-" : text;
}

std::string latencyText(const results::LatencyStats &stats) {
    // Without samples there is no minimum or percentile to show, so the statistics are not asked
    // for any.
    if (stats.count() == 0) return "-";
    return ms(stats.minUs()) + " / " + ms(stats.percentileUs(0.5)) + " / " +
           ms(stats.percentileUs(0.99)) + " / " + ms(stats.maxUs());
}

const char *verdictText(const results::Tally &tally, const RunInRun *run) {
    // A failure outranks the way the run ended, so a camera that failed in a stopped run still
    // reads FAIL.
    if (tally.failed()) return "FAIL";
    // PASS also stands for a camera that has not failed so far in a run still going on, and for a
    // call without a run.
    if (!run || !run->finished() || run->reachedItsEnd()) return "PASS";
    return run->info().state == results::RunState::Interrupted ? "INTERRUPTED" : "STOPPED";
}

std::string firstFailureText(const results::Tally &tally) {
    const std::optional<results::Failure> &f = tally.firstFailure();
    if (!f) return "";
    return clockText(f->timeUs) + " " + results::failureKindName(f->kind) + ": " + f->record;
}

// The cells go by position, so their order and number must match kColumns.
std::vector<std::string> resultCells(const results::Tally &tally, const RunInRun *run) {
    const results::Counters &c = tally.counters();
    return {number(tally.unit().address),
            linkText(tally.unit().link),
            unitText(tally.unit()),
            number(c.sent),
            number(c.ackInTime),
            number(c.completed),
            number(c.timeouts),
            errorsByCode(c),
            number(c.wrongAddress),
            number(c.missingAck),
            number(c.garbage),
            latencyText(tally.ackLatency()),
            verdictText(tally, run),
            firstFailureText(tally)};
}

std::span<const platform::TableColumn> RunInTable::columns() const {
    // The array is static, so the returned span stays valid.
    return kColumns;
}

std::size_t RunInTable::rowCount() {
    const RunInRun *run = lastRunIn();
    return run ? run->tallies().size() : 0;
}

void RunInTable::rowCells(std::size_t row, std::vector<std::string> &cells) {
    const RunInRun *run = lastRunIn();
    // The run is looked up separately from rowCount(), so the row is checked again; a row outside
    // the run leaves `cells` as it was.
    if (!run || row >= run->tallies().size()) return;
    cells = resultCells(run->tallies()[row], run);
}

platform::RowTone RunInTable::rowTone(std::size_t row) {
    const RunInRun *run = lastRunIn();
    // A row without a camera gets the plain tone.
    if (!run || row >= run->tallies().size()) return platform::RowTone::Plain;
    return run->tallies()[row].failed() ? platform::RowTone::Alert : platform::RowTone::Plain;
}

}  // namespace burnin
