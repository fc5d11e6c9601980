/*
 * Turns suites of cases into JUnit XML or CSV text and puts either on disk. junitText walks suite
 * by suite and case by case, appending to one string that the helpers share, while csvText first
 * gathers the field names of all cases and then lays out one row per case. Outcomes go through a
 * single table that gives both the word for the CSV and the element for the XML. No state is kept
 * between calls, and both file writers end in writeReportText.
 */
#include "results/report.h"

#include <algorithm>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "results/text.h"

namespace results {

namespace {

// clang-format off
// The element a JUnit case carries for its outcome (none for a pass).
struct OutcomeName { CaseOutcome outcome; const char *name; const char *element; };
// Each outcome needs a row here: outcomeRow falls back to the first row, so one without a row
// would be reported as "passed". The rows with "error" must be the outcomes unfinished() accepts,
// or the errors count would differ from the number of error elements.
constexpr OutcomeName kOutcomeNames[] = {
    {CaseOutcome::Passed,      "passed",      nullptr},
    {CaseOutcome::Failed,      "failed",      "failure"},
    {CaseOutcome::Skipped,     "skipped",     "skipped"},
    {CaseOutcome::Stopped,     "stopped",     "error"},
    {CaseOutcome::Interrupted, "interrupted", "error"},
    {CaseOutcome::Running,     "running",     "error"},
};
// clang-format on

const OutcomeName &outcomeRow(CaseOutcome outcome) {
    for (const auto &row : kOutcomeNames) {
        if (row.outcome == outcome) return row;
    }
    return kOutcomeNames[0];
}

int count(const Suite &suite, CaseOutcome outcome) {
    return static_cast<int>(std::count_if(suite.cases.begin(), suite.cases.end(),
                                          [&](const Case &c) { return c.outcome == outcome; }));
}

// The leading space lets calls be chained straight after a tag name or another attribute. Only the
// value is escaped, so the name has to be a valid XML name already.
std::string attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + xmlAttribute(value) + "\"";
}

void appendProperties(std::string &out,
                      const std::vector<std::pair<std::string, std::string>> &properties,
                      std::string_view indent) {
    // A suite without properties gets no element at all instead of an empty one.
    if (properties.empty()) return;
    out += std::string(indent) + "<properties>\n";
    for (const auto &[name, value] : properties) {
        out += std::string(indent) + "  <property" + attribute("name", name) +
               attribute("value", value) + "/>\n";
    }
    out += std::string(indent) + "</properties>\n";
}

int errorCount(const Suite &suite) {
    return static_cast<int>(std::count_if(suite.cases.begin(), suite.cases.end(),
                                          [](const Case &c) { return unfinished(c.outcome); }));
}

// The outcome's element (with the message, and the records as its text), then the fields.
void appendCase(std::string &out, const Case &c) {
    out += "    <testcase" + attribute("name", c.name) + attribute("classname", c.className) +
           attribute("time", fixed(c.seconds)) + ">\n";
    // A pass has no element in its row, so its testcase carries only the fields, if there are any.
    const OutcomeName &row = outcomeRow(c.outcome);
    if (row.element != nullptr) {
        const std::string element = row.element;
        out += "      <" + element + attribute("message", c.message);
        if (element == "failure") out += attribute("type", "failure");
        // Three outcomes share the error element, and the type tells them apart: a stopped case
        // gets type="stopped", an interrupted one type="interrupted".
        if (element == "error") out += attribute("type", row.name);
        // Without detail the element closes itself. With detail the text follows the bracket
        // directly, since added white space would become part of the records.
        out += c.detail.empty() ? "/>\n" : ">" + xmlText(c.detail) + "</" + element + ">\n";
    }
    if (!c.fields.empty()) {
        out += "      <system-out>";
        for (const auto &[name, value] : c.fields)
            out += xmlText(name + ": " + value) + "\n";
        out += "</system-out>\n";  // no indent: it would be part of the text
    }
    out += "    </testcase>\n";
}

void appendSuite(std::string &out, const Suite &suite) {
    // The counts are worked out from the cases here, so they agree with the testcase elements
    // appended below.
    out += "  <testsuite" + attribute("name", suite.name) +
           attribute("tests", std::to_string(suite.cases.size())) +
           attribute("failures", std::to_string(suite.failures())) +
           attribute("errors", std::to_string(suite.errors())) +
           attribute("skipped", std::to_string(count(suite, CaseOutcome::Skipped))) +
           attribute("time", fixed(suite.seconds)) + attribute("timestamp", suite.started) + ">\n";
    appendProperties(out, suite.properties, "    ");
    for (const Case &c : suite.cases)
        appendCase(out, c);
    out += "  </testsuite>\n";
}

// The fields' names in the order they first appear, so cases of different kinds share a table.
std::vector<std::string> fieldNames(const std::vector<Suite> &suites) {
    std::vector<std::string> names;
    for (const Suite &suite : suites) {
        for (const Case &c : suite.cases) {
            for (const auto &field : c.fields) {
                // Searched in the list itself, as a sorted set would lose the order of first
                // appearance. Cases with {sent, errors} and {sent, garbage} give sent, errors,
                // garbage.
                if (std::find(names.begin(), names.end(), field.first) == names.end())
                    names.push_back(field.first);
            }
        }
    }
    return names;
}

// The first field of that name wins. A case without it gives an empty text, which keeps the later
// cells of its row under their own headings.
std::string fieldValue(const Case &c, const std::string &name) {
    for (const auto &[key, value] : c.fields) {
        if (key == name) return value;
    }
    return "";
}

void appendRow(std::string &out, const std::vector<std::string> &cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += csvCell(cells[i]);
    }
    // Rows end in CR LF, the line end RFC 4180 describes for CSV, whatever the platform.
    out += "\r\n";
}

}  // namespace

// The text goes to the sink in one piece, and the sink's answer is handed back so that a failed
// write is noticed. `error` is changed only on failure and then names the path and the reason.
bool writeReportText(const std::string &path, const std::string &text, std::string &error) {
    const int result = platform::writeIniFileAtomically(
        path, [&](const std::function<bool(std::string_view)> &sink) { return sink(text); });
    if (result == 0) return true;
    error = "cannot write " + path + ": " + platform::lastIniFileError();
    return false;
}

const char *outcomeName(CaseOutcome outcome) {
    return outcomeRow(outcome).name;
}

bool unfinished(CaseOutcome outcome) {
    return outcome == CaseOutcome::Stopped || outcome == CaseOutcome::Interrupted ||
           outcome == CaseOutcome::Running;
}

int Suite::failures() const {
    return count(*this, CaseOutcome::Failed);
}

int Suite::errors() const {
    return errorCount(*this);
}

std::string junitText(const std::vector<Suite> &suites) {
    // The root element comes before the suites in the text, so its totals are summed in a pass of
    // their own. A suite with one failed, one paused (Running) and one passed case adds 3 tests, 1
    // failure and 1 error.
    int tests = 0, failures = 0, errors = 0;
    double seconds = 0;
    for (const Suite &suite : suites) {
        tests += static_cast<int>(suite.cases.size());
        failures += suite.failures();
        errors += suite.errors();
        seconds += suite.seconds;
    }
    // The skipped cases are counted per suite: the root element has no such attribute.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites" + attribute("tests", std::to_string(tests)) +
           attribute("failures", std::to_string(failures)) +
           attribute("errors", std::to_string(errors)) + attribute("time", fixed(seconds)) + ">\n";
    for (const Suite &suite : suites)
        appendSuite(out, suite);
    out += "</testsuites>\n";
    return out;
}

std::string csvText(const std::vector<Suite> &suites) {
    // Gathered over all suites before the first row, because the header and every row must have
    // the same columns in the same order.
    const std::vector<std::string> names = fieldNames(suites);
    std::vector<std::string> header = {"suite", "case", "outcome", "seconds", "message"};
    header.insert(header.end(), names.begin(), names.end());
    std::string out;
    appendRow(out, header);
    for (const Suite &suite : suites) {
        for (const Case &c : suite.cases) {
            std::vector<std::string> row = {suite.name, c.name, outcomeName(c.outcome),
                                            fixed(c.seconds), c.message};
            // Walks the header's names and not the case's own fields, so each value lands in its
            // column even when the case lists its fields in another order.
            for (const std::string &name : names)
                row.push_back(fieldValue(c, name));
            appendRow(out, row);
        }
    }
    return out;
}

bool writeJUnit(const std::string &path, const std::vector<Suite> &suites, std::string &error) {
    return writeReportText(path, junitText(suites), error);
}

bool writeCsv(const std::string &path, const std::vector<Suite> &suites, std::string &error) {
    return writeReportText(path, csvText(suites), error);
}

}  // namespace results
