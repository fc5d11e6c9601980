/*
 * Turns a comparison into a test suite and writes it to a file. comparisonSuite() goes through the
 * compared rows in order and looks each inquiry up again in both snapshots, because a compared row
 * holds the meanings but not the raw replies. The comparison therefore has to come from the same
 * two snapshots, or the replies shown belong to other data.
 */
#include "snapshot/report.h"

namespace snapshot {

namespace {

constexpr const char *kClassName = "comparison";

std::string orNone(const std::string &text) {
    return text.empty() ? "(none)" : text;
}

// Either snapshot row may be null; its reply is then an empty field here and "(none)" in the
// detail of a failure.
results::Case caseOf(const ComparedRow &row, const Row *golden, const Row *actual) {
    results::Case c;
    c.name = row.inquiry;
    c.className = kClassName;
    c.fields = {{"verdict", verdictName(row.verdict)},
                {"golden", row.golden},
                {"actual", row.actual},
                {"golden reply", golden != nullptr ? golden->reply : ""},
                {"actual reply", actual != nullptr ? actual->reply : ""}};
    switch (row.verdict) {
        case RowVerdict::Same:
            c.outcome = results::CaseOutcome::Passed;
            break;
        case RowVerdict::Excluded:
            c.outcome = results::CaseOutcome::Skipped;
            c.message = "excluded in the golden file";
            break;
        case RowVerdict::Different:
            c.outcome = results::CaseOutcome::Failed;
            c.message =
                "different: golden " + orNone(row.golden) + ", actual " + orNone(row.actual);
            break;
        case RowVerdict::Missing:
            c.outcome = results::CaseOutcome::Failed;
            c.message = "missing: golden " + orNone(row.golden) + ", no answer to compare";
            break;
    }
    if (c.outcome == results::CaseOutcome::Failed)
        c.detail = "golden reply: " + orNone(golden != nullptr ? golden->reply : "") +
                   "\nactual reply: " + orNone(actual != nullptr ? actual->reply : "");
    return c;
}

// The size check keeps the subtraction from wrapping on a short text. For "compare.csv", 11
// characters long, the last 4 are compared from position 7.
bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

results::Suite comparisonSuite(const Snapshot &golden, const Snapshot &actual,
                               const Comparison &comparison, const std::string &goldenName) {
    results::Suite suite;
    suite.name = "comparison of camera " + std::to_string(actual.camera) + " against " + goldenName;
    // The suite is dated by when the compared snapshot was taken, not by when the report is made.
    suite.started = actual.time;
    for (const ComparedRow &row : comparison.rows)
        suite.cases.push_back(caseOf(row, golden.find(row.inquiry), actual.find(row.inquiry)));
    suite.properties = {
        {"golden file", goldenName},    {"golden camera", std::to_string(golden.camera)},
        {"golden time", golden.time},   {"camera", std::to_string(actual.camera)},
        {"snapshot time", actual.time}, {"verdict", comparison.pass ? "pass" : "fail"}};
    return suite;
}

bool writeReport(const std::string &path, const results::Suite &suite, std::string &error) {
    // The match is case-sensitive, so a path ending in ".CSV" gets JUnit XML.
    return endsWith(path, ".csv") ? results::writeCsv(path, {suite}, error)
                                  : results::writeJUnit(path, {suite}, error);
}

}  // namespace snapshot
