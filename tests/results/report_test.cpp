/*
 * Checks the JUnit XML and CSV text made from a list of suites, and the files written from that
 * text. The suites come from sampleRun, or from unfinishedRun, which alters that sample so that
 * cases have no final verdict. For the JUnit tests the text goes through parseJUnit into plain
 * structs of strings, so what is compared is what a reader gets after unescaping; the CSV tests
 * compare raw text, because quoting is the very thing under test. The tests pick cases by index
 * and count on the sample's totals, so a change to sampleRun reaches nearly all of them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "results/report.h"
#include "tests/support/files.h"
#include "tests/support/junit_schema.h"
#include "tests/support/unprivileged.h"

namespace {

using results::Case;
using results::CaseOutcome;
using results::Suite;

// A run of three cameras: one passed, one failed with a record full of what XML and CSV must
// escape, one skipped.
std::vector<Suite> sampleRun() {
    // The two empty lists are the properties and the cases, filled below. The order of the cases
    // matters: tests take index 0 as the passed one, 1 as the failed one and 2 as the skipped one.
    Suite suite{"run-in 2026-12-15T11:58:03Z", "2026-12-15T11:58:03Z", 3600.5, {}, {}};
    suite.properties = {{"end condition", "1 h"}, {"rules", "fail at the first error"}};
    suite.cases.push_back({"camera 1",
                           "run-in",
                           3600.5,
                           CaseOutcome::Passed,
                           "",
                           "",
                           {{"sent", "1200"}, {"time-outs", "0"}}});
    // The name holds the characters XML reserves, the detail a line break, a tab and two control
    // characters that XML 1.0 does not allow, and the note a value a spreadsheet would run as a
    // formula. The note is also a field the other cases lack, which leaves a blank CSV cell in
    // their rows.
    suite.cases.push_back(
        {"camera 2 <\"&'>",
         "run-in",
         1805.25,
         CaseOutcome::Failed,
         "error 41 at 00:30:05",
         "sent 81 01 04 07 02 FF\n\tgot 90 61 41 FF\x01\x1b <Not executable> & \"done\"",
         {{"sent", "600"}, {"time-outs", "3"}, {"note", "=HYPERLINK(\"x\")"}}});
    suite.cases.push_back({"camera 3",
                           "run-in",
                           0,
                           CaseOutcome::Skipped,
                           "did not answer the device check",
                           "",
                           {{"sent", "0"}}});
    return {suite};
}

// Values stay as the text that was read, so a test can check the number format too, such as
// "1805.250" for 1805.25 seconds. The three flags record which child elements were seen; a passed
// case has none of them set.
struct ParsedCase {
    std::string name, className, time, failureMessage, failureText, skippedMessage;
    std::string errorType, errorMessage;
    bool failed = false, skipped = false, error = false;
    std::map<std::string, std::string> properties;
};
struct ParsedSuite {
    std::map<std::string, std::string> attributes;
    std::map<std::string, std::string> properties;
    std::vector<ParsedCase> cases;
};
// The totals come from the root element and are kept apart from the attributes of each suite, so
// both levels can be checked. An empty error means the text was read to its end as well-formed
// XML.
struct Parsed {
    std::map<std::string, std::string> totals;
    std::vector<ParsedSuite> suites;
    std::string error;
};

// A missing attribute comes back as an empty string, the same as one that is present but empty.
std::string attr(const QXmlStreamReader &xml, const char *name) {
    return xml.attributes().value(QString::fromLatin1(name)).toString().toStdString();
}

// Reads the JUnit text back the way a CI system would, element by element.
Parsed parseJUnit(const std::string &text) {
    Parsed parsed;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    // The reader is also at its end after a parse error, so malformed text stops the loop and is
    // reported below instead of looping for ever.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        if (name == "testsuites") {
            for (const char *key : {"tests", "failures", "errors"})
                parsed.totals[key] = attr(xml, key);
        } else if (name == "testsuite") {
            // Elements that follow belong to the suite added last, and likewise to the case added
            // last. This relies on document order: a case must come inside a suite, and an outcome
            // inside a case, or back() would be called on an empty list.
            parsed.suites.emplace_back();
            for (const auto &a : xml.attributes())
                parsed.suites.back().attributes[a.name().toString().toStdString()] =
                    a.value().toString().toStdString();
        } else if (name == "testcase") {
            ParsedCase c;
            c.name = attr(xml, "name");
            c.className = attr(xml, "classname");
            c.time = attr(xml, "time");
            parsed.suites.back().cases.push_back(c);
        } else if (name == "property") {
            auto &suite = parsed.suites.back();
            // A property met before the suite's first case belongs to the suite, a later one to
            // the latest case. In the sample, "end condition" therefore lands in the suite's map.
            auto &into = suite.cases.empty() ? suite.properties : suite.cases.back().properties;
            into[attr(xml, "name")] = attr(xml, "value");
        } else if (name == "failure") {
            auto &c = parsed.suites.back().cases.back();
            c.failed = true;
            c.failureMessage = attr(xml, "message");
            // Reading the element's text moves the reader on to the closing tag, where the
            // attributes are gone, so the message has to be taken first.
            c.failureText = xml.readElementText().toStdString();
        } else if (name == "skipped") {
            auto &c = parsed.suites.back().cases.back();
            c.skipped = true;
            c.skippedMessage = attr(xml, "message");
        } else if (name == "error") {
            auto &c = parsed.suites.back().cases.back();
            c.error = true;
            c.errorType = attr(xml, "type");
            c.errorMessage = attr(xml, "message");
        } else if (name == "system-out") {
            // A case's fields: a "name: value" line each.
            auto &c = parsed.suites.back().cases.back();
            std::istringstream lines(xml.readElementText().toStdString());
            for (std::string line; std::getline(lines, line);) {
                // The split is at the first colon and space, so a value may itself contain that
                // pair. Lines without it are passed over.
                const auto colon = line.find(": ");
                if (colon != std::string::npos)
                    c.properties[line.substr(0, colon)] = line.substr(colon + 2);
            }
        }
    }
    if (xml.hasError()) parsed.error = xml.errorString().toStdString();
    return parsed;
}

TEST(JUnitReport, ParsesBackAsOneSuiteWithACasePerCamera) {
    const Parsed parsed = parseJUnit(results::junitText(sampleRun()));
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.totals.at("tests"), "3");
    EXPECT_EQ(parsed.totals.at("failures"), "1");
    // The skipped case counts as a test but neither as a failure nor as an error; it has its own
    // count on the suite.
    EXPECT_EQ(parsed.totals.at("errors"), "0");
    ASSERT_EQ(parsed.suites.size(), 1u);
    EXPECT_EQ(parsed.suites[0].attributes.at("skipped"), "1");
    const ParsedSuite &suite = parsed.suites[0];
    EXPECT_EQ(suite.attributes.at("name"), "run-in 2026-12-15T11:58:03Z");
    EXPECT_EQ(suite.attributes.at("timestamp"), "2026-12-15T11:58:03Z");
    // Seconds are written with three decimals, so 3600.5 reads "3600.500".
    EXPECT_EQ(suite.attributes.at("time"), "3600.500");
    EXPECT_EQ(suite.attributes.at("tests"), "3");
    EXPECT_EQ(suite.attributes.at("failures"), "1");
    EXPECT_EQ(suite.properties.at("end condition"), "1 h");
    ASSERT_EQ(suite.cases.size(), 3u);
    EXPECT_EQ(suite.cases[0].name, "camera 1");
    EXPECT_EQ(suite.cases[0].className, "run-in");
    EXPECT_FALSE(suite.cases[0].failed);
    EXPECT_FALSE(suite.cases[0].skipped);
    EXPECT_EQ(suite.cases[0].properties.at("sent"), "1200");
    EXPECT_TRUE(suite.cases[2].skipped);
    EXPECT_EQ(suite.cases[2].skippedMessage, "did not answer the device check");
}

TEST(JUnitReport, FailureCarriesMessageAndRecordsWithEveryCharacterEscaped) {
    const Parsed parsed = parseJUnit(results::junitText(sampleRun()));
    ASSERT_EQ(parsed.error, "");
    const ParsedCase &failed = parsed.suites.at(0).cases.at(1);
    EXPECT_EQ(failed.name, "camera 2 <\"&'>");
    EXPECT_EQ(failed.time, "1805.250");
    ASSERT_TRUE(failed.failed);
    EXPECT_EQ(failed.failureMessage, "error 41 at 00:30:05");
    // The control characters are gone; line breaks and tabs stay.
    EXPECT_EQ(failed.failureText,
              "sent 81 01 04 07 02 FF\n\tgot 90 61 41 FF <Not executable> & \"done\"");
    EXPECT_EQ(failed.properties.at("note"), "=HYPERLINK(\"x\")");
}

// The second suite is a copy under another name, so the root must show twice the sample's counts:
// 2 x 3 tests and 2 x 1 failures.
TEST(JUnitReport, SeveralSuitesAddUpInTheTotals) {
    std::vector<Suite> suites = sampleRun();
    suites.push_back(suites[0]);
    suites[1].name = "second";
    const Parsed parsed = parseJUnit(results::junitText(suites));
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.suites.size(), 2u);
    EXPECT_EQ(parsed.suites[1].attributes.at("name"), "second");
    EXPECT_EQ(parsed.totals.at("tests"), "6");
    EXPECT_EQ(parsed.totals.at("failures"), "2");
}

TEST(JUnitReport, BytesThatAreNotUtf8StayWellFormed) {
    std::vector<Suite> suites = sampleRun();
    // An explicit length is given, so the string is built from a byte count and not up to the
    // first NUL. The bytes cover a continuation byte without a lead (90), two that never occur in
    // UTF-8 (FF, FE) and a lead byte without its continuation (C3).
    suites[0].cases[1].detail = std::string("got \x90\x61\xff\xfe end\xc3", 14);
    const Parsed parsed = parseJUnit(results::junitText(suites));
    ASSERT_EQ(parsed.error, "");
    // Each bad byte becomes one U+FFFD, which is EF BF BD in UTF-8, while the valid 0x61 between
    // them stays "a". The literal is broken before that "a" because it is a hex digit and would
    // otherwise be read as part of the \xBD escape.
    EXPECT_EQ(parsed.suites[0].cases[1].failureText,
              "got \xEF\xBF\xBD"
              "a\xEF\xBF\xBD\xEF\xBF\xBD end\xEF\xBF\xBD");
}

// A run that did not reach its end: the cameras not failed are errors with the reason, by
// the state the run ended in, never passes.
std::vector<Suite> unfinishedRun() {
    // The failed and the skipped case keep their outcomes. With the first case changed and two
    // added, the list has five cases: one failure, one skipped and three errors, at indexes 0, 3
    // and 4.
    std::vector<Suite> suites = sampleRun();
    std::vector<Case> &cases = suites[0].cases;
    cases[0].outcome = CaseOutcome::Stopped;
    cases[0].message = "the run was stopped at 1:00:00, before its end (72 h)";
    cases.push_back({"camera 4",
                     "run-in",
                     10,
                     CaseOutcome::Interrupted,
                     "the run was interrupted",
                     "",
                     {{"sent", "7"}}});
    cases.push_back(
        {"camera 5", "run-in", 10, CaseOutcome::Running, "the run is under way", "", {}});
    return suites;
}

TEST(JUnitReport, CasesOfAnUnfinishedRunAreErrorsThatSayWhy) {
    const Parsed parsed = parseJUnit(results::junitText(unfinishedRun()));
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.totals.at("errors"), "3");
    EXPECT_EQ(parsed.totals.at("failures"), "1");
    const ParsedSuite &suite = parsed.suites.at(0);
    EXPECT_EQ(suite.attributes.at("errors"), "3");
    struct Expected {
        std::size_t index;
        const char *type;
        const char *message;
    };
    for (const Expected &e :
         {Expected{0, "stopped", "the run was stopped at 1:00:00, before its end (72 h)"},
          Expected{3, "interrupted", "the run was interrupted"},
          Expected{4, "running", "the run is under way"}}) {
        const ParsedCase &c = suite.cases.at(e.index);
        EXPECT_TRUE(c.error) << c.name;
        // The outcomes exclude one another: a strict count would be wrong if an error were also
        // marked as failed or skipped.
        EXPECT_FALSE(c.failed || c.skipped) << c.name;
        EXPECT_EQ(c.errorType, e.type);
        EXPECT_EQ(c.errorMessage, e.message);
    }
    // A case turned into an error still carries its counts.
    EXPECT_EQ(suite.cases.at(0).properties.at("sent"), "1200");
}

TEST(CsvReport, CasesOfAnUnfinishedRunReadStoppedInterruptedOrRunning) {
    const std::string csv = results::csvText(unfinishedRun());
    for (const char *row : {",camera 1,stopped,", ",camera 4,interrupted,", ",camera 5,running,"})
        EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
    // The sample's only passed case is the one that became stopped, so no row may read passed.
    EXPECT_EQ(csv.find(",passed,"), std::string::npos) << csv;
}

TEST(JUnitReport, EveryOutcomeKeepsToTheStrictReadersSchema) {
    if (!support::junitCheckerAvailable()) GTEST_SKIP() << "xmllint is not installed";
    for (const std::vector<Suite> &suites : {sampleRun(), unfinishedRun()})
        EXPECT_EQ(support::junitSchemaProblems(results::junitText(suites)), "");
    // The checker refuses what strict readers refuse: a property list inside a case.
    std::string text = results::junitText(sampleRun());
    // This has to match the written tag exactly, line break included. If the writer's layout
    // changes, the assertion below stops the test before a bad position is used for the insert.
    const std::string open =
        "<testcase name=\"camera 1\" classname=\"run-in\" time=\"3600.500\">\n";
    const auto at = text.find(open);
    ASSERT_NE(at, std::string::npos) << text;
    text.insert(at + open.size(), "<properties><property name=\"a\" value=\"b\"/></properties>\n");
    // Without this counter-check, a checker that accepted everything would make the empty results
    // above meaningless.
    EXPECT_NE(support::junitSchemaProblems(text), "");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The cell is the exact text expected in the row, quotes included.
struct CsvCellCase {
    const char *name;
    std::string text;
    std::string cell;
};

class CsvCell : public ::testing::TestWithParam<CsvCellCase> {};

// Text that starts like a formula gets a leading apostrophe and is quoted, but a plain negative
// number such as -12.5 is left as it is. Quotes inside are doubled: =HYPERLINK("x") gains the
// apostrophe, then its two quotes become four, then the whole is wrapped, giving
// "'=HYPERLINK(""x"")".
TEST_P(CsvCell, QuotesAndDisarmsAsASpreadsheetNeeds) {
    std::vector<Suite> suites = sampleRun();
    suites[0].cases = {{"c", "k", 1, CaseOutcome::Passed, "", "", {{"value", GetParam().text}}}};
    const std::string csv = results::csvText(suites);
    // The header ends at the first CR LF, and the suite is cut down to one case, so the rest is
    // exactly one row. The line break inside a cell is a bare LF and does not disturb this search.
    const std::string lastRow = csv.substr(csv.find("\r\n") + 2);
    // The two commas before the cell enclose the empty message.
    EXPECT_EQ(lastRow, "run-in 2026-12-15T11:58:03Z,c,passed,1.000,," + GetParam().cell + "\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cells, CsvCell, ::testing::Values(
    CsvCellCase{"Plain",           "1200",               "1200"},
    CsvCellCase{"Empty",           "",                   ""},
    CsvCellCase{"NegativeNumber",  "-12.5",              "-12.5"},
    CsvCellCase{"Comma",           "a,b",                "\"a,b\""},
    CsvCellCase{"Quote",           "say \"hi\"",         "\"say \"\"hi\"\"\""},
    CsvCellCase{"LineBreak",       "one\ntwo",           "\"one\ntwo\""},
    CsvCellCase{"Formula",         "=1+2",               "\"'=1+2\""},
    CsvCellCase{"Plus",            "+41",                "\"'+41\""},
    CsvCellCase{"At",              "@SUM(A1)",           "\"'@SUM(A1)\""},
    CsvCellCase{"MinusWord",       "-cmd",               "\"'-cmd\""},
    CsvCellCase{"MinusSum",        "-1+2",               "\"'-1+2\""},
    CsvCellCase{"Tab",             "\t=1",               "\"'\t=1\""},
    CsvCellCase{"ControlRemoved",  "a\x01" "b\x1b",       "ab"},
    CsvCellCase{"FormulaQuoted",   "=HYPERLINK(\"x\")",  "\"'=HYPERLINK(\"\"x\"\")\""}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(CsvReport, HeaderNamesEveryFieldOnceInOrderOfFirstUse) {
    // Five fixed columns come first, then the fields as cases first use them: sent and time-outs
    // from camera 1, note from camera 2. Camera 3 has only sent, so its row ends in "0,,", with
    // the two other cells blank but still present.
    const std::string csv = results::csvText(sampleRun());
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "suite,case,outcome,seconds,message,sent,time-outs,note");
    EXPECT_NE(csv.find("\r\nrun-in 2026-12-15T11:58:03Z,camera 3,skipped,0.000,did not answer the "
                       "device check,0,,\r\n"),
              std::string::npos);
    EXPECT_NE(
        csv.find(",failed,1805.250,error 41 at 00:30:05,600,3,\"'=HYPERLINK(\"\"x\"\")\"\r\n"),
        std::string::npos);
}

TEST(ReportFiles, WriteTheSameTextAndReplaceAnOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string xml = dir.filePath("run.xml").toStdString();
    const std::string csv = dir.filePath("run.csv").toStdString();
    // Only the XML path has a file beforehand, so one call replaces a file and the other creates
    // one.
    support::writeFile(xml, "old report");
    std::string error;
    ASSERT_TRUE(results::writeJUnit(xml, sampleRun(), error)) << error;
    ASSERT_TRUE(results::writeCsv(csv, sampleRun(), error)) << error;
    EXPECT_EQ(support::readFile(xml), results::junitText(sampleRun()));
    EXPECT_EQ(support::readFile(csv), results::csvText(sampleRun()));
}

TEST(ReportFiles, AFolderThatCannotBeWrittenGivesAnErrorAndLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir.filePath("no/such/folder/run.xml").toStdString();
    std::string error;
    EXPECT_FALSE(results::writeJUnit(missing, sampleRun(), error));
    // The error must give both the file concerned and the system's reason.
    EXPECT_NE(error.find("run.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A folder its user may not write into: as nobody when the tests run as root.
    const std::string old = dir.filePath("run.csv").toStdString();
    support::writeFile(old, "old report");
    // Mode 0555 takes away the right to create, rename or remove entries in the folder. The
    // attempt needs an unprivileged user because root is not held back by these bits.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
    // The answer is the error text, or "written" if the call succeeds, so a failed check below
    // shows which of the two happened.
    const std::string answer = support::runUnprivileged([&] {
        std::string why;
        return results::writeCsv(old, sampleRun(), why) ? std::string("written") : why;
    });
    ::chmod(dir.path().toLocal8Bit().constData(), 0700);
    // The folder's write permission is restored before the checks, so that the temporary folder
    // can be removed with its contents when the test ends, even if a check fails.
    EXPECT_NE(answer.find("Permission denied"), std::string::npos) << answer;
    EXPECT_EQ(support::readFile(old), "old report");
}

}  // namespace
