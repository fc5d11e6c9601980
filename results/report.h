// A finished (or interrupted) run told as a test report: one suite per run, one case per
// unit under test (a camera of a run-in, a command of a project, an inquiry of a
// comparison). Engines fill it; the writers turn it into the files factory systems read.
//
//   results::Suite suite{"run-in 2026-12-15T11:58:03Z", "2026-12-15T11:58:03Z", 3600.0};
//   suite.cases.push_back({"camera 1", "run-in", 3600.0, results::CaseOutcome::Passed});
//   std::string error;
//   if (!results::writeJUnit("run.xml", {suite}, error)) ...
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace results {

// Stopped, Interrupted and Running: the run did not reach its end (or has not yet), so the
// case was not judged to the end: JUnit `error` with the reason, "stopped", "interrupted" or
// "running" in the CSV; never a pass.
enum class CaseOutcome { Passed, Failed, Skipped, Stopped, Interrupted, Running };
const char *outcomeName(CaseOutcome outcome);  // "passed", "failed", ... "interrupted"
bool unfinished(CaseOutcome outcome);          // Stopped, Interrupted or Running

struct Case {
    std::string name;       // "camera 1", "3 Zoom Tele", "zoom-position"
    std::string className;  // the kind of run: "run-in", "project", "comparison"
    double seconds = 0;     // time spent on this case
    CaseOutcome outcome = CaseOutcome::Passed;
    std::string message;  // one line: why it failed or was skipped
    std::string detail;   // the failure's records (frames in hex, times), several lines
    // Extra columns of the CSV table and lines of the JUnit case's output, in order:
    // {"sent", "1200"}, {"time-outs", "0"}, {"ack median ms", "3.1"}.
    std::vector<std::pair<std::string, std::string>> fields;
};

struct Suite {
    std::string name;     // "run-in 2026-12-15T11:58:03Z"
    std::string started;  // UTC, ISO 8601
    double seconds = 0;
    std::vector<Case> cases;
    // Properties of the whole run: end condition, verdict rules, units' identities.
    std::vector<std::pair<std::string, std::string>> properties;

    int failures() const;
    int errors() const;  // cases of a run that did not reach its end
};

// The JUnit text keeps to what strict readers accept (the Jenkins xUnit JUnit schema):
// <testsuites tests failures errors time>, <testsuite ... skipped timestamp> with the run's
// <properties>, and each <testcase> with at most one <skipped>, <error> or <failure> and its
// fields as "name: value" lines of its <system-out>.
//
// Each writer goes through a temporary file renamed over `path`, so no half-written report
// ever stands under that name; false and `error` set (one line) when it cannot be written.
bool writeJUnit(const std::string &path, const std::vector<Suite> &suites, std::string &error);
// One row per case: suite, case, outcome, seconds, message, then the cases' fields.
bool writeCsv(const std::string &path, const std::vector<Suite> &suites, std::string &error);

// Writes any report's text the same way (the HTML report goes through it too).
bool writeReportText(const std::string &path, const std::string &text, std::string &error);

// The texts, for callers that print them or hand them on.
std::string junitText(const std::vector<Suite> &suites);
std::string csvText(const std::vector<Suite> &suites);

}  // namespace results
