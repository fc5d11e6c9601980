/*
 * Checks what is made from a stored run: the HTML page, the PDF, the suite of cases with a verdict
 * for each camera, and the plots. Most tests start from sampleStoredRun(), change the one thing
 * they are about and render it again. Pages go through readPage(), which parses them as XML, so a
 * missing escape or an unclosed tag shows up as an error before any content is compared. The
 * verdict words in the page and the outcomes in the suite are checked against the same run, since
 * both must tell the same story. The plot tests look at the shapes of a figure before it becomes
 * SVG.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "results/html_report.h"
#include "results/plot.h"
#include "results/print/pdf_report.h"
#include "results/run_report.h"
#include "tests/results/sample_run.h"
#include "tests/support/files.h"

namespace {

using namespace results_test;
using results::Tally;

// A finished run of 90 minutes with four cameras. The 5400 seconds agree with the 90 passed to
// sampleCameras() and with the end time, 1:30:00 after the start shown in the page title. Tests
// that check times such as 1:30:00 rely on these staying in step.
results::StoredRun sampleStoredRun() {
    results::StoredRun run{sampleInfo(), sampleCameras(90)};
    run.info.id = 42;
    run.info.state = results::RunState::Finished;
    run.info.ended = "2026-12-15T13:28:03Z";
    run.info.elapsedSeconds = 5400;
    // The fourth camera has a link name full of characters that HTML must escape, so a page that
    // copied it raw would not parse. It gets no records at all, which makes it the NOT RUN and
    // Skipped case.
    run.cameras.emplace_back(results::Unit{"<&> \"odd\" link", 4, "", ""}, results::VerdictRules{});
    return run;
}

// What the tests need from a page. The error is empty when the page is well formed; the other
// members are only worth reading after that has been asserted.
struct Page {
    std::string error;
    std::map<std::string, int> elements;
    std::vector<std::string> verdicts;  // the coloured cells' words, in order
    std::string title;
};

// Walks the page once, counting start tags by name and picking out the title and the coloured
// cells.
Page readPage(const std::string &html) {
    Page page;
    QXmlStreamReader xml(QByteArray::fromStdString(html));
    // The reader also counts as at its end after a parse error, so a broken page ends the loop and
    // the error is collected below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const std::string name = xml.name().toString().toStdString();
        ++page.elements[name];
        // Only the first title with text is kept, so further title elements cannot replace the
        // page's own.
        if (name == "title" && page.title.empty()) page.title = xml.readElementText().toStdString();
        // The attributes belong to the start tag and must be fetched before readElementText()
        // moves the reader on to the end tag. That call also raises an error on a nested element,
        // so a coloured cell may hold plain text only.
        const QString style = xml.attributes().value(QStringLiteral("style")).toString();
        if (name == "td" && style.startsWith(QStringLiteral("background-color")))
            page.verdicts.push_back(xml.readElementText().toStdString());
    }
    if (xml.hasError())
        page.error =
            xml.errorString().toStdString() + " at line " + std::to_string(xml.lineNumber());
    return page;
}

TEST(HtmlReport, IsWellFormedWithATableRowAndTwoPlotsPerCamera) {
    const results::StoredRun run = sampleStoredRun();
    Page page = readPage(results::htmlReport(run));
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.title, "run-in 2026-12-15T11:58:03Z");
    // Four cameras give eight plots; the camera without records gets its two as well.
    EXPECT_EQ(page.elements["svg"], 2 * static_cast<int>(run.cameras.size()));
    EXPECT_EQ(page.elements["h3"], static_cast<int>(run.cameras.size()));
    // camera 1 failed at an error, camera 2 passed under lenient rules, camera 3 failed at an
    // unconfirmed move, camera 4 sent nothing.
    EXPECT_EQ(page.verdicts, (std::vector<std::string>{"FAIL", "PASS", "FAIL", "NOT RUN"}));
}

TEST(HtmlReport, ASweepShowsItsKindAndARowPerValueWritten) {
    results::StoredRun run{sampleInfo(), sampleCameras(1)};
    run.info.kind = "iris sweep";
    // Each step becomes a table row. The value written is shown with three hex digits, 0 as 0x000,
    // and the last two numbers are divided by 1000, so 5200 and 9100 read 5.2 and 9.1.
    run.info.steps = {{0, 0x000, 12, 11, 11, 1, 5200, 9100}, {1, 0x3FF, 12, 12, 12, 0, 5100, 6000}};
    const std::string html = results::htmlReport(run);
    Page page = readPage(html);
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.title, "iris sweep 2026-12-15T11:58:03Z");
    EXPECT_NE(html.find("<h1>iris sweep report</h1>"), std::string::npos);
    EXPECT_NE(html.find("<td>0x000</td><td>12</td><td>11</td><td>11</td><td>1</td><td>5.2</td>"
                        "<td>9.1</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>0x3FF</td><td>12</td><td>12</td><td>12</td><td>0</td>"),
              std::string::npos)
        << html;
    // The same run without steps, to show that the table depends on them.
    EXPECT_EQ(
        results::htmlReport(results::StoredRun{sampleInfo(), sampleCameras(1)}).find("Per value"),
        std::string::npos)
        << "a run that writes no values has no such table";
}

TEST(HtmlReport, ImageFormNamesAPicturePerPlotInsteadOfSvg) {
    const results::StoredRun run = sampleStoredRun();
    const std::string html = results::htmlReport(run, results::PlotForm::ImageNames);
    Page page = readPage(html);
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.elements["svg"], 0);
    EXPECT_EQ(page.elements["img"], 2 * static_cast<int>(run.cameras.size()));
    // The name is asked of plotImageName() instead of being spelled out, so the test holds if the
    // naming scheme changes.
    EXPECT_NE(html.find("src=\"" + results::plotImageName(3, true) + "\""), std::string::npos);
}

// The file and the expected text come from two separate renderings of equal runs. The report must
// therefore depend on the run alone; a time of printing in it would break this.
TEST(HtmlReport, WrittenFileIsTheSameText) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("run.html")).toStdString();
    std::string error;
    ASSERT_TRUE(results::writeHtmlReport(path, sampleStoredRun(), error)) << error;
    EXPECT_EQ(support::readFile(path), results::htmlReport(sampleStoredRun()));
}

TEST(RunReport, CasesCarryVerdictFirstFailureAndRecords) {
    results::StoredRun run = sampleStoredRun();
    // Three more than the limit, on top of the one failure the camera already has, leaves 1 + 3 =
    // 4 beyond what is kept, the number the detail must name. They fall at minute 100, after the
    // error at 1:29:55, so that error remains the first failure.
    for (int i = 0; i < Tally::kMaxKeptFailures + 3; ++i)
        run.cameras[0].garbage(100 * Tally::kMinuteUs, "noise");
    const results::Suite suite = results::suiteOf(run);
    ASSERT_EQ(suite.cases.size(), 4u);
    const results::Case &failed = suite.cases[0];
    EXPECT_EQ(failed.name, "camera 1 on /dev/ttyUSB0");
    EXPECT_EQ(failed.outcome, results::CaseOutcome::Failed);
    EXPECT_EQ(failed.message,
              "error at 1:29:55: sent 81 01 04 07 02 FF; got 90 61 41 FF (Not executable)");
    // Asks whether the text starts with this. The detail gives the time with milliseconds, the
    // message above without.
    EXPECT_EQ(failed.detail.rfind("failed by: 1:29:55.000 error: sent 81", 0), 0u) << failed.detail;
    EXPECT_NE(failed.detail.find("and 4 more failures, counted only"), std::string::npos);
    EXPECT_EQ(suite.cases[1].outcome, results::CaseOutcome::Passed);
    EXPECT_EQ(suite.cases[3].outcome, results::CaseOutcome::Skipped);
    // The fields are a list of name and value pairs; the map lets the test look them up by name
    // without fixing their order.
    std::map<std::string, std::string> fields(suite.cases[1].fields.begin(),
                                              suite.cases[1].fields.end());
    // 50 commands a minute for 90 minutes.
    EXPECT_EQ(fields["sent"], "4500");
    EXPECT_EQ(fields["errors"], "02×1");
    EXPECT_EQ(fields["time-outs"], "1");
    // The sum is 12713 µs, shown in milliseconds with one decimal.
    EXPECT_EQ(fields["ack max ms"], "12.7");  // 2000 + 49 × 37 + 89 × 100 µs
    EXPECT_EQ(suite.seconds, 5400);
}

// A camera that has not failed passes only in a run that reached its end; a failed one
// stays failed whatever the run's state.
struct EndCase {
    const char *name;
    results::RunState state;
    // Decides what Stopped means: a run set to go on until stopped has reached its end by being
    // stopped, so its camera passes, while one meant to last 72 h has not.
    const char *endCondition;
    results::CaseOutcome outcome;
    // Empty for the passing cases, and every text starts with an empty one, so the check has
    // effect only for the others.
    const char *message;  // the start of the passing camera's message
    const char *verdict;  // its word in the HTML table
};

class RunEnd : public ::testing::TestWithParam<EndCase> {};

// Camera 0 has failed and must stay so in each state; camera 1 has not, so its outcome follows the
// state and the end condition. The suite and the page are both checked, and a paused run counts as
// Running in both.
TEST_P(RunEnd, ACameraNotFailedPassesOnlyWhenTheRunReachedItsEnd) {
    const EndCase &c = GetParam();
    results::StoredRun run = sampleStoredRun();
    run.info.state = c.state;
    run.info.endCondition = c.endCondition;
    const results::Suite suite = results::suiteOf(run);
    EXPECT_EQ(suite.cases[0].outcome, results::CaseOutcome::Failed);
    EXPECT_EQ(suite.cases[1].outcome, c.outcome);
    EXPECT_EQ(suite.cases[1].message.rfind(c.message, 0), 0u) << suite.cases[1].message;
    Page page = readPage(results::htmlReport(run));
    ASSERT_EQ(page.error, "");
    // Must stop the test here, since the lines below index the first two verdicts.
    ASSERT_GE(page.verdicts.size(), 2u);
    EXPECT_EQ(page.verdicts[0], "FAIL");
    EXPECT_EQ(page.verdicts[1], c.verdict);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, RunEnd, ::testing::Values(
    EndCase{"Finished",            results::RunState::Finished,    "72 h",          results::CaseOutcome::Passed,      "", "PASS"},
    EndCase{"StoppedBeforeItsEnd", results::RunState::Stopped,     "72 h",          results::CaseOutcome::Stopped,     "the run was stopped at 1:30:00, before its end (72 h)", "STOPPED"},
    EndCase{"StoppedUntilStopped", results::RunState::Stopped,     "until stopped", results::CaseOutcome::Passed,      "", "PASS"},
    EndCase{"Interrupted",         results::RunState::Interrupted, "72 h",          results::CaseOutcome::Interrupted, "the run was interrupted at 1:30:00", "INTERRUPTED"},
    EndCase{"Running",             results::RunState::Running,     "72 h",          results::CaseOutcome::Running,     "the run is under way at 1:30:00", "RUNNING"},
    EndCase{"Paused",              results::RunState::Paused,      "1000 cycles",   results::CaseOutcome::Running,     "the run is paused at 1:30:00, before its end (1000 cycles)", "RUNNING"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(RunReport, EachCameraTellsTheNoiseOfItsLinkInTheCaseAndTheTable) {
    results::StoredRun run = sampleStoredRun();
    // Two bursts, 3 and 16 bytes, must add up to 19: the field counts bytes, not bursts. Camera 0
    // had none and still shows the field, with 0.
    run.cameras[1].noise(3);
    run.cameras[1].noise(16);
    const results::Suite suite = results::suiteOf(run);
    std::map<std::string, std::string> noisy(suite.cases[1].fields.begin(),
                                             suite.cases[1].fields.end());
    std::map<std::string, std::string> quiet(suite.cases[0].fields.begin(),
                                             suite.cases[0].fields.end());
    EXPECT_EQ(noisy["link noise bytes"], "19");
    EXPECT_EQ(quiet["link noise bytes"], "0");
    const std::string html = results::htmlReport(run);
    EXPECT_NE(html.find("<th>link noise bytes</th>"), std::string::npos);
    EXPECT_NE(html.find("<td>19</td>"), std::string::npos) << html;
}

struct ClockCase {
    std::int64_t us;
    // Adds the milliseconds to the text.
    bool ms;
    const char *text;
};

// 185,250,000 µs are 185.25 s, or 3 minutes and 5.250 s. Hours are not turned into days, so three
// days read 72:00:00; that case is computed from 72LL because the product does not fit in 32 bits.
TEST(RunReport, RunClockReadsHoursMinutesSeconds) {
    for (const ClockCase &c :
         {ClockCase{0, false, "0:00:00"}, ClockCase{185'250'000, true, "0:03:05.250"},
          ClockCase{72LL * 3600 * 1'000'000, false, "72:00:00"}})
        EXPECT_EQ(results::runClock(c.us, c.ms), c.text);
}

TEST(Plots, LatencyHasAPointAMinuteAndFailuresABarAMinuteWithFailures) {
    const auto cameras = sampleCameras(90);
    const results::Figure latency = results::latencyFigure(cameras[1], 420, 150);
    std::vector<std::size_t> lines;
    for (const auto &s : latency.shapes) {
        // Polylines of one or two points are left out, so only the data series are counted, each
        // with a point for every one of the 90 minutes.
        if (s.kind == results::Shape::Kind::Polyline && s.points.size() > 2)
            lines.push_back(s.points.size());
    }
    EXPECT_EQ(lines, (std::vector<std::size_t>{90, 90}));  // max and median
    const results::Figure failures = results::failuresFigure(cameras[1], 420, 150);
    const auto bars =
        std::count_if(failures.shapes.begin(), failures.shapes.end(),
                      [](const auto &s) { return s.kind == results::Shape::Kind::Bar; });
    EXPECT_EQ(bars, 1);  // three failures, all in the last minute
}

TEST(Plots, ASeventyTwoHourRunIsThinnedToAValueAPixel) {
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, results::VerdictRules{});
    // One value a minute makes 4320 values for a figure 420 wide, about ten to each pixel, so the
    // figure has to combine them.
    for (std::int64_t m = 0; m < 72 * 60; ++m)
        tally.acknowledged(m * Tally::kMinuteUs, 1000 + m);
    const results::Figure figure = results::latencyFigure(tally, 420, 150);
    for (const auto &s : figure.shapes) {
        // The limit applies to each shape, and every point must also lie inside the 420 by 150
        // area, edges included.
        EXPECT_LE(s.points.size(), 420u);
        for (const auto &[x, y] : s.points) {
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 420);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 150);
        }
    }
    const std::string svg = results::svgText(figure);
    EXPECT_NE(svg.find(">60</text>"), std::string::npos) << "the axis reaches 60 hours";
    EXPECT_NE(svg.find(">hours</text>"), std::string::npos);
}

TEST(PdfReport, PrintsTheReportToAPdfFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("run.pdf")).toStdString();
    std::string error;
    ASSERT_TRUE(results::writePdfReport(path, sampleStoredRun(), error)) << error;
    const std::string pdf = support::readFile(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // A rough lower bound, to tell a printed report from a file with little more than the header
    // checked above.
    EXPECT_GT(pdf.size(), 10'000u);
    // To look at the pages: QUELVANE_REPORT_SAMPLES=<folder> keeps the report there.
    if (const char *keep = std::getenv("QUELVANE_REPORT_SAMPLES")) {
        results::writePdfReport(std::string(keep) + "/run.pdf", sampleStoredRun(), error);
        results::writeHtmlReport(std::string(keep) + "/run.html", sampleStoredRun(), error);
    }
    // The folder "no" was never made inside the temporary one, so the file cannot be opened. The
    // function must return false and name the file in its error.
    EXPECT_FALSE(results::writePdfReport(dir.filePath(QStringLiteral("no/run.pdf")).toStdString(),
                                         sampleStoredRun(), error));
    EXPECT_NE(error.find("run.pdf"), std::string::npos);
}

}  // namespace
