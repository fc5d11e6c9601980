/*
 * Collects the outcome of a project run, command by command, and turns it into a results suite.
 * RunRecord is filled while the run goes on: begin clears it and keeps the plan, add takes the
 * command runs as they end, and end notes the state. runSuite then reads that record together with
 * the steps of the run. It puts the kept command runs first, then the commands a stop left
 * unreached, then one case summing up the runs past the kept ones. Entries hold step indexes only,
 * so the steps passed in must be those the record was made from.
 */
#include "projects/project_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "projects/project_edit.h"

namespace projects {

namespace {

// The text has second precision and is in UTC whatever the local time zone; its 20 characters and
// the NUL fit the buffer.
std::string isoUtc(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A plan with 0 loops has no end of its own, so a stop is its normal end and not a run cut short.
bool untilStopped(const RunRecord &record) {
    return record.plan().loops == 0;
}

// A refused command counts as failed. A stopped one is an error only when the plan had a fixed
// number of loops; verdicts without a final judgement fall to Skipped.
results::CaseOutcome outcomeOf(station::StepVerdict verdict, const RunRecord &record) {
    switch (verdict) {
        case station::StepVerdict::Passed:
            return results::CaseOutcome::Passed;
        case station::StepVerdict::Failed:
        case station::StepVerdict::Refused:
            return results::CaseOutcome::Failed;
        case station::StepVerdict::Stopped:
            return untilStopped(record) ? results::CaseOutcome::Skipped
                                        : results::CaseOutcome::Stopped;
        default:
            return results::CaseOutcome::Skipped;
    }
}

// The step is used as an index unchecked, so callers test it against steps.size() first. Steps
// count from 0 and names from 1: step 4 in loop 3 gives "loop 3: 5 ...". The prefix depends on the
// whole record, so once a second loop has begun the cases of loop 1 carry it too.
std::string caseName(std::span<const station::RunStep> steps, const RunRecord &record, int loop,
                     std::size_t step) {
    CommandItem command;
    command.Frame = steps[step].frame;
    const std::string name = std::to_string(step + 1) + " " + frameName(command);
    return record.loopsBegun() <= 1 ? name : "loop " + std::to_string(loop) + ": " + name;
}

results::Case caseOf(std::span<const station::RunStep> steps, const RunRecord &record,
                     const RunRecord::Entry &e) {
    const station::StepResult &r = e.result;
    CommandItem command;
    command.Frame = steps[e.step].frame;
    results::Case c;
    c.name = caseName(steps, record, e.loop, e.step);
    c.className = "project";
    // A negative latency means none was measured. The case then has 0 seconds, while the "latency
    // ms" field below stays empty. A latency of 250000 us gives 0.25 here and "250.000" there.
    c.seconds = r.latencyUs < 0 ? 0.0 : static_cast<double>(r.latencyUs) / 1e6;
    c.outcome = outcomeOf(r.verdict, record);
    // A command cut short has no verdict reason to show, so its message is built from why the run
    // ended, in brackets when that is known.
    c.message = r.verdict == station::StepVerdict::Stopped
                    ? "stopped before its replies were judged" +
                          (record.why().empty() ? std::string() : " (" + record.why() + ")")
                    : r.reason;
    c.detail = r.reply;
    char latency[32] = "";
    if (r.latencyUs >= 0)
        std::snprintf(latency, sizeof latency, "%.3f", static_cast<double>(r.latencyUs) / 1e3);
    c.fields = {{"frame", frameText(command)},
                {"sends", std::to_string(r.sends)},
                {"latency ms", latency},
                {"reply", r.reply},
                {"meaning", r.meaning}};
    return c;
}

// The commands of the loop under way that a stop left unreached, each skipped.
void addUnreached(results::Suite &suite, std::span<const station::RunStep> steps,
                  const RunRecord &record) {
    // An unfinished loop matters only for a stopped run with a fixed number of loops, and without
    // an entry there is no position to go on from.
    if (!record.stopped() || untilStopped(record) || record.entries().empty()) return;
    const RunRecord::Entry &last = record.entries().back();
    // A count of 0 means up to the last step. Otherwise from 4 with count 3 gives end 7, so steps
    // 4 to 6 belong to the loop; the minimum keeps a larger count inside the project.
    const std::size_t end =
        record.plan().count == 0
            ? record.stepCount()
            : std::min(record.stepCount(), record.plan().from + record.plan().count);
    for (std::size_t step = last.step + 1; step < end && step < steps.size(); ++step) {
        results::Case c;
        c.name = caseName(steps, record, last.loop, step);
        c.className = "project";
        c.outcome = results::CaseOutcome::Skipped;
        c.message = "not run: the run was stopped";
        suite.cases.push_back(std::move(c));
    }
}

// The command runs past those kept one by one, as one case.
void addBeyond(results::Suite &suite, const RunRecord &record) {
    const std::int64_t total = record.passedBeyond() + record.failedBeyond();
    if (total == 0) return;
    results::Case c;
    c.name = "command runs past the first " + std::to_string(RunRecord::kMaxKept);
    c.className = "project";
    // One failure is enough to make the summary case failed.
    c.outcome =
        record.failedBeyond() > 0 ? results::CaseOutcome::Failed : results::CaseOutcome::Passed;
    if (record.failedBeyond() > 0) {
        // This entry is filled only once a failure has been counted, hence the test above.
        const RunRecord::Entry &first = record.firstFailedBeyond();
        c.message = std::to_string(record.failedBeyond()) + " of " + std::to_string(total) +
                    " failed, the first in loop " + std::to_string(first.loop) + " at command " +
                    std::to_string(first.step + 1) + ": " + first.result.reason;
        c.detail = first.result.reply;
    }
    c.fields = {{"sends", std::to_string(total)}};
    suite.cases.push_back(std::move(c));
}

}  // namespace

// Starts from a fresh object, so entries, counters, state and reason of an earlier run cannot leak
// into this one.
void RunRecord::begin(const station::RunPlan &plan, std::size_t stepCount) {
    *this = RunRecord();
    plan_ = plan;
    stepCount_ = stepCount;
}

void RunRecord::add(int loop, std::size_t step, const station::StepResult &result) {
    lastLoop_ = loop;
    // The limit bounds the memory of a run that never ends by itself; later command runs only move
    // the counters.
    if (entries_.size() < kMaxKept) {
        entries_.push_back({loop, step, result});
        return;
    }
    const bool failed = result.verdict == station::StepVerdict::Failed ||
                        result.verdict == station::StepVerdict::Refused;
    // Must come before the increment below: the count is still 0 only for the first failure.
    if (failed && failedBeyond_ == 0) firstFailedBeyond_ = {loop, step, result};
    ++(failed ? failedBeyond_ : passedBeyond_);
}

// 0 until the first command run has been added.
int RunRecord::loopsBegun() const {
    return lastLoop_;
}

// Does not close the record: add ignores the state, so a run still under way can be reported and
// go on being recorded.
void RunRecord::end(station::CommandRun::State state, std::string why) {
    state_ = state;
    why_ = std::move(why);
}

results::Suite runSuite(const ProjectInfo &project, std::span<const station::RunStep> steps,
                        const RunRecord &record, std::chrono::system_clock::time_point started,
                        double seconds) {
    results::Suite suite;
    // A NameLen of 0 means the project has no name, whatever the text holds.
    const std::string name = project.NameLen > 0 ? project.ProjectName : "project";
    suite.started = isoUtc(started);
    // The start time in the name tells several runs of one project apart.
    suite.name = name + " " + suite.started;
    suite.seconds = seconds;
    const int loops = record.plan().loops;
    const int begun = record.loopsBegun();
    suite.properties = {{"project file", project.Path},
                        {"state", record.stopped()    ? "stopped"
                                  : record.finished() ? "finished"
                                                      : "running"},
                        {"loops", (loops == 0 ? "until stopped" : std::to_string(loops)) + ", " +
                                      std::to_string(begun) + " begun"}};
    if (!record.why().empty()) suite.properties.push_back({"ended by", record.why()});
    for (const RunRecord::Entry &e : record.entries()) {
        // Drops entries that have no matching step, which also keeps the indexing in caseOf within
        // range.
        if (e.step >= steps.size() || e.result.verdict == station::StepVerdict::NotRun) continue;
        suite.cases.push_back(caseOf(steps, record, e));
    }
    addUnreached(suite, steps, record);
    addBeyond(suite, record);
    // Any state but Stopped and Finished lands here, a paused run included.
    if (!record.stopped() && !record.finished()) {
        results::Case c;
        c.name = "run under way";
        c.className = "project";
        c.outcome = results::CaseOutcome::Running;
        c.message = "the run was under way in loop " + std::to_string(begun) +
                    " when this report was written: not over";
        suite.cases.push_back(std::move(c));
    }
    return suite;
}

}  // namespace projects
