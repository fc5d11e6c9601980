/*
 * Converts a stored run into the suite that the report writers take, with one case per camera
 * tally. suiteOf copies the run's facts into the suite and its properties, then caseOf fills each
 * camera's counters, latencies and failure records and settles its outcome. That outcome depends
 * on both the tally and the state of the whole run. The remaining helpers only format times, codes
 * and failures as text.
 */
#include "results/run_report.h"

#include <cstdio>

#include "results/text.h"

namespace results {

namespace {

std::string ms(std::int64_t us) {
    return fixed(static_cast<double>(us) / 1000.0, 1);
}

// Gives each code as two hex digits with its count, parted by spaces: code 2 seen three times and
// code 65 seen once read "02×3 41×1". The mask keeps a code to its low byte, so it always fits the
// two digits. No errors give an empty text.
std::string errorCodes(const Counters &c) {
    std::string text;
    for (const auto &[code, count] : c.errorsByCode) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", code & 0xFF);
        text += (text.empty() ? "" : " ") + std::string(hex) + "×" + std::to_string(count);
    }
    return text;
}

void latencyFields(std::vector<std::pair<std::string, std::string>> &fields,
                   const std::string &what, const LatencyStats &stats) {
    fields.push_back({what + " min ms", ms(stats.minUs())});
    fields.push_back({what + " median ms", ms(stats.percentileUs(0.5))});
    fields.push_back({what + " p99 ms", ms(stats.percentileUs(0.99))});
    fields.push_back({what + " max ms", ms(stats.maxUs())});
}

std::string failureLine(const Failure &f) {
    return runClock(f.timeUs, true) + " " + failureKindName(f.kind) + ": " + f.record;
}

// clang-format off
struct Unfinished { RunState state; CaseOutcome outcome; const char *words; };
// A paused run counts as Running in the report, and only the words tell the two apart. The words
// end in a space because the clock time is appended directly.
constexpr Unfinished kUnfinished[] = {
    {RunState::Stopped,     CaseOutcome::Stopped,     "the run was stopped at "},
    {RunState::Interrupted, CaseOutcome::Interrupted, "the run was interrupted at "},
    {RunState::Running,     CaseOutcome::Running,     "the run is under way at "},
    {RunState::Paused,      CaseOutcome::Running,     "the run is paused at "},
};
// clang-format on

// A run ends when its end condition is met, or at a stop when it ran until stopped.
bool reachedEnd(const RunInfo &info) {
    return info.state == RunState::Finished ||
           (info.state == RunState::Stopped && info.endCondition == kUntilStopped);
}

// A camera that has not failed in a run that did not reach its end: not judged to the end,
// so not passed.
void unfinishedCase(Case &c, const RunInfo &info) {
    // A state without a row of its own is told as interrupted. Finished does not come here, since
    // reachedEnd() has already accepted it.
    const Unfinished *row = &kUnfinished[1];
    for (const Unfinished &u : kUnfinished)
        if (u.state == info.state) row = &u;
    c.outcome = row->outcome;
    // The elapsed seconds become microseconds for runClock, which drops the fraction: a run
    // stopped after 90.5 s reads "the run was stopped at 0:01:30, before its end".
    c.message = row->words + runClock(static_cast<std::int64_t>(info.elapsedSeconds * 1e6)) +
                ", before its end (" + info.endCondition + "): not judged to the end";
}

Case caseOf(const Tally &tally, const RunInfo &info) {
    Case c;
    c.name = cameraName(tally.unit());
    c.className = info.kind;
    c.seconds = info.elapsedSeconds;
    const Counters &n = tally.counters();
    const auto count = [](std::int64_t v) { return std::to_string(v); };
    c.fields = {{"version", tally.unit().version},
                {"camera id", tally.unit().id},
                {"sent", count(n.sent)},
                {"ack in time", count(n.ackInTime)},
                {"completed", count(n.completed)},
                {"time-outs", count(n.timeouts)},
                {"errors", errorCodes(n)},
                {"wrong address", count(n.wrongAddress)},
                {"missing ack", count(n.missingAck)},
                {"garbage", count(n.garbage)},
                {"link noise bytes", count(n.noiseBytes)},
                {"moves confirmed", count(n.movesConfirmed)},
                {"moves unconfirmed", count(n.movesUnconfirmed)}};
    latencyFields(c.fields, "ack", tally.ackLatency());
    latencyFields(c.fields, "completion", tally.completionLatency());
    c.fields.push_back({"failures", count(tally.failureCount())});
    for (const Failure &f : tally.failures())
        c.detail += failureLine(f) + "\n";
    // The tally may count more failures than it keeps records of. With 120 counted and 100 kept,
    // the detail ends in "and 20 more failures, counted only".
    const std::int64_t untold =
        tally.failureCount() - static_cast<std::int64_t>(tally.failures().size());
    if (untold > 0) c.detail += "and " + std::to_string(untold) + " more failures, counted only\n";
    // The order of these tests matters. A failure stands even if the run was cut short, and a
    // camera that sent nothing is skipped only when the run reached its end; before that it is
    // unfinished.
    if (tally.failed()) {
        c.outcome = CaseOutcome::Failed;
        // Relies on the tally having a first failure whenever failed() is true, as the pointer is
        // not tested.
        const Failure &first = *tally.firstFailure();
        c.message = std::string(failureKindName(first.kind)) + " at " + runClock(first.timeUs) +
                    ": " + first.record;
        // Put in front of the records so that the failure that decided the outcome is read first.
        c.detail = "failed by: " + failureLine(first) + "\n" + c.detail;
    } else if (!reachedEnd(info)) {
        unfinishedCase(c, info);
    } else if (n.sent == 0) {
        c.outcome = CaseOutcome::Skipped;
        c.message = "no command sent";
    }
    return c;
}

}  // namespace

std::string cameraName(const Unit &unit) {
    return "camera " + std::to_string(unit.address) + " on " + unit.link;
}

// Hours are not wrapped into days, so 100 hours read "100:00:00". Fractions are cut, not rounded:
// 3,725,004,900 us gives "1:02:05", or "1:02:05.004" with milliseconds.
std::string runClock(std::int64_t us, bool milliseconds) {
    const std::int64_t seconds = us / 1'000'000;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    std::string out = text;
    if (milliseconds) {
        std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(us / 1000 % 1000));
        out += text;
    }
    return out;
}

Suite suiteOf(const StoredRun &run) {
    const RunInfo &info = run.info;
    Suite suite;
    suite.name = info.kind + " " + info.started;
    suite.started = info.started;
    suite.seconds = info.elapsedSeconds;
    suite.properties = {{"run", std::to_string(info.id)},
                        {"state", runStateName(info.state)},
                        {"end condition", info.endCondition},
                        {"rules", info.rules},
                        {"ended", info.ended},
                        {"cycles", std::to_string(info.cycles)}};
    // The cases keep the order of the run's cameras, and a run without cameras gives a suite
    // without cases.
    for (const Tally &tally : run.cameras)
        suite.cases.push_back(caseOf(tally, info));
    return suite;
}

}  // namespace results
