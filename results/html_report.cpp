/*
 * Turns a stored run into one HTML page, built as a single string. suiteOf judges the run into
 * cases, and from these come the header with its rules, the camera table, the table per value of a
 * sweep and a section for each camera with its plots and first records. Cameras and cases are
 * matched by index, so both must keep the same order. Text from the run goes through xmlText or
 * xmlAttribute just before it enters the markup, so the helpers pass raw text among themselves.
 */
#include "results/html_report.h"

#include <algorithm>
#include <cstdio>

#include "results/plot.h"
#include "results/report.h"
#include "results/run_report.h"
#include "results/text.h"

namespace results {

namespace {

// clang-format off
// The table's columns beside camera and verdict: fields of the run's report, by name.
constexpr const char *kTableFields[] = {
    "sent", "ack in time", "completed", "time-outs", "errors", "wrong address", "missing ack",
    "garbage", "link noise bytes", "moves unconfirmed", "ack median ms", "ack p99 ms", "ack max ms",
    "completion median ms", "completion p99 ms", "failures",
};
// The words and colours are constants of this table, which is why verdictCell puts them into the
// markup unescaped.
struct Verdict { CaseOutcome outcome; const char *word; const char *colour; };
constexpr Verdict kVerdicts[] = {
    {CaseOutcome::Passed,  "PASS", "#2e7d32"},
    {CaseOutcome::Failed,  "FAIL", "#c62828"},
    {CaseOutcome::Skipped, "NOT RUN", "#757575"},
    {CaseOutcome::Stopped,     "STOPPED",     "#e65100"},
    {CaseOutcome::Interrupted, "INTERRUPTED", "#e65100"},
    {CaseOutcome::Running,     "RUNNING",     "#1565c0"},
};
// clang-format on

constexpr std::size_t kRecordsShown = 10;

const Verdict &verdictOf(CaseOutcome outcome) {
    for (const Verdict &v : kVerdicts) {
        if (v.outcome == outcome) return v;
    }
    return kVerdicts[0];
}

// Gives the value of the first field with this name. A name the case does not have gives an empty
// string, so its table cell stays blank and the columns after it keep their places.
std::string field(const Case &c, const std::string &name) {
    for (const auto &[key, value] : c.fields) {
        if (key == name) return value;
    }
    return "";
}

// The colour stands in the cell's own style attribute, since it depends on the outcome and kStyle
// holds only fixed rules.
std::string verdictCell(CaseOutcome outcome) {
    const Verdict &v = verdictOf(outcome);
    return std::string("<td style=\"background-color:") + v.colour +
           ";color:#ffffff;font-weight:bold\">" + v.word + "</td>";
}

std::string header(const StoredRun &run, const Suite &suite) {
    const RunInfo &info = run.info;
    const int failed = suite.failures();
    // Passed cases are counted here, while failed and unjudged ones come from the suite. With
    // three cameras, two passed and one failed, the row reads "3: 2 passed, 1 failed", and the
    // part about cameras not judged to the end is added only when there are some.
    const auto passed = std::count_if(suite.cases.begin(), suite.cases.end(), [](const Case &c) {
        return c.outcome == CaseOutcome::Passed;
    });
    std::string out = "<h1>" + xmlText(info.kind) + " report</h1>\n<table class=\"info\">\n";
    // Values are kept raw here because the loop below escapes them; escaping here as well would
    // show entities in the page. The names are literals and go in as they stand.
    const std::pair<const char *, std::string> rows[] = {
        {"run", std::to_string(info.id)},
        {"state", runStateName(info.state)},
        {"started", info.started},
        {"ended", info.ended.empty() ? "not yet" : info.ended},
        {"run time", runClock(static_cast<std::int64_t>(info.elapsedSeconds * 1e6))},
        {"end condition", info.endCondition},
        {"cycles", std::to_string(info.cycles)},
        {"cameras",
         std::to_string(suite.cases.size()) + ": " + std::to_string(passed) + " passed, " +
             std::to_string(failed) + " failed" +
             (suite.errors() > 0 ? ", " + std::to_string(suite.errors()) + " not judged to the end"
                                 : "")},
    };
    for (const auto &[name, value] : rows)
        out += "<tr><th>" + std::string(name) + "</th><td class=\"name\">" + xmlText(value) +
               "</td></tr>\n";
    return out + "</table>\n<h2>Rules</h2>\n<p>" +
           xmlText(info.rules.empty() ? "none given" : info.rules) + "</p>\n";
}

std::string cameraTable(const Suite &suite) {
    std::string out =
        "<h2>Cameras</h2>\n<table width=\"100%\">\n<tr><th>camera</th><th>verdict</th>";
    // The heading cells and each camera's cells run over the same kTableFields, so a field added
    // there gets its heading and its values in the same column.
    for (const char *name : kTableFields)
        out += "<th>" + xmlText(name) + "</th>";
    out += "</tr>\n";
    for (const Case &c : suite.cases) {
        out += "<tr><td class=\"name\">" + xmlText(c.name) + "</td>" + verdictCell(c.outcome);
        for (const char *name : kTableFields)
            out += "<td>" + xmlText(field(c, name)) + "</td>";
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// Microseconds as milliseconds with one decimal: 1234 becomes "1.2". The 32 characters hold even
// the largest 64-bit value.
std::string ms(std::int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(us) / 1000.0);
    return text;
}

// A sweep's account per value written: one row a camera and value.
std::string stepTable(const StoredRun &run, const Suite &suite) {
    // A run without steps gets no section at all, not even the heading.
    if (run.info.steps.empty()) return "";
    std::string out =
        "<h2>Per value</h2>\n<table>\n<tr><th>camera</th><th>value</th><th>sent</th><th>ack in "
        "time</th><th>completed</th><th>failures</th><th>ack median ms</th><th>ack max "
        "ms</th></tr>\n";
    char value[16];
    for (const StepResult &s : run.info.steps) {
        // The step's position is an index into the cases. A negative one becomes a huge number in
        // this cast, so the one comparison below catches both ends and leaves the camera's name
        // blank.
        const auto place = static_cast<std::size_t>(s.position);
        const std::string camera = place < suite.cases.size() ? suite.cases[place].name : "";
        // At least three hex digits, padded with zeros: 255 is shown as 0x0FF.
        std::snprintf(value, sizeof value, "0x%03llX", static_cast<unsigned long long>(s.value));
        out += "<tr><td class=\"name\">" + xmlText(camera) + "</td><td>" + value + "</td><td>" +
               std::to_string(s.sent) + "</td><td>" + std::to_string(s.ackInTime) + "</td><td>" +
               std::to_string(s.completed) + "</td><td>" + std::to_string(s.failures) +
               "</td><td>" + ms(s.ackMedianUs) + "</td><td>" + ms(s.ackMaxUs) + "</td></tr>\n";
    }
    return out + "</table>\n";
}

// The image tag gives the figure's own size, so a picture rendered with more pixels is still laid
// out at 420 by 150. The name needs no escaping because plotImageName builds it from fixed words
// and a number; the title may hold other characters and does.
std::string plot(const Figure &figure, PlotForm form, const std::string &name) {
    if (form == PlotForm::InlineSvg) return svgText(figure);
    return "<img src=\"" + name + "\" width=\"" + std::to_string(figure.width) + "\" height=\"" +
           std::to_string(figure.height) + "\" alt=\"" + xmlAttribute(figure.title) + "\"/>";
}

// Takes the first kRecordsShown lines of the case's detail. An empty detail gives an empty string,
// so no empty box appears in the page.
std::string records(const Case &c) {
    std::string shown;
    std::size_t lines = 0, start = 0;
    while (start < c.detail.size() && lines < kRecordsShown) {
        const std::size_t end = c.detail.find('\n', start);
        // On a last line without a newline `end` is npos, and substr then stops at the end of the
        // text by itself.
        shown += c.detail.substr(start, end - start) + "\n";
        start = end == std::string::npos ? c.detail.size() : end + 1;
        ++lines;
    }
    // `start` is short of the end only when lines were left over: 12 lines show 10 and this note,
    // exactly 10 show no note.
    if (start < c.detail.size()) shown += "... the rest in the JUnit report\n";
    return shown.empty() ? "" : "<pre>" + xmlText(shown) + "</pre>\n";
}

// The figures are made without a subject, since the heading above them already names the camera.
// They are built for both plot forms, because the image form still needs their size and title.
std::string cameraSection(const Tally &tally, const Case &c, std::size_t index, PlotForm form) {
    std::string out = "<h3>" + xmlText(c.name) + "</h3>\n<p>" + xmlText(verdictOf(c.outcome).word);
    if (!c.message.empty()) out += ": " + xmlText(c.message);
    if (!tally.unit().version.empty()) out += "<br/>version " + xmlText(tally.unit().version);
    if (!tally.unit().id.empty()) out += "<br/>camera id " + xmlText(tally.unit().id);
    out += "</p>\n<table class=\"plots\"><tr><td>" +
           plot(latencyFigure(tally, kPlotWidth, kPlotHeight), form, plotImageName(index, false)) +
           "</td><td>" +
           plot(failuresFigure(tally, kPlotWidth, kPlotHeight), form, plotImageName(index, true)) +
           "</td></tr></table>\n";
    return out + records(c);
}

// Cells are right-aligned for the numbers; the `name` class turns that round for text columns, and
// `plots` takes the borders off the table that only sets the two plots side by side.
constexpr const char *kStyle =
    "body { font-family: sans-serif; font-size: 10pt; margin: 16px; }\n"
    "table { border-collapse: collapse; margin-bottom: 8px; }\n"
    "th, td { border: 1px solid #999999; padding: 2px 4px; text-align: right; font-size: 8pt; }\n"
    "th { background-color: #eeeeee; }\n"
    "td.name { text-align: left; white-space: nowrap; }\n"
    "table.plots td { border: none; padding: 0 8px 0 0; }\n"
    "pre { font-size: 8pt; }\n";

}  // namespace

// The page's image tags and the pictures registered by writePdfReport both get their names here. A
// name made up elsewhere would leave the image unresolved.
std::string plotImageName(std::size_t camera, bool failures) {
    return "plot-" + std::to_string(camera) + (failures ? "-failures" : "-latency");
}

std::string htmlReport(const StoredRun &run, PlotForm form) {
    const Suite suite = suiteOf(run);
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
        xmlText(suite.name) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
    out += header(run, suite) + cameraTable(suite) + stepTable(run, suite);
    // Indexing the cases by camera relies on suiteOf giving at least one case per camera, in the
    // cameras' order.
    for (std::size_t i = 0; i < run.cameras.size(); ++i)
        out += cameraSection(run.cameras[i], suite.cases[i], i, form);
    return out + "</body>\n</html>\n";
}

// Uses the default plot form, inline SVG, so the written page needs no picture files beside it.
bool writeHtmlReport(const std::string &path, const StoredRun &run, std::string &error) {
    return writeReportText(path, htmlReport(run), error);
}

}  // namespace results
