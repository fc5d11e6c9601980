#include "burnin/runin_report.h"

#include <filesystem>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "burnin/runin_table.h"

namespace burnin {

namespace {

constexpr const char *kReportFolder = "runin-reports";

// The table's column titles name the case's fields.
constexpr const char *kFieldNames[] = {"camera",
                                       "unit",
                                       "sent",
                                       "acked in time",
                                       "completed",
                                       "time-outs",
                                       "errors (code)",
                                       "wrong address",
                                       "no ack",
                                       "garbage",
                                       "ack ms min/med/p99/max",
                                       "verdict",
                                       "first failure"};

std::string failureLines(const results::Tally &tally) {
    std::string lines;
    for (const results::Failure &f : tally.failures())
        lines +=
            clockText(f.timeUs) + " " + results::failureKindName(f.kind) + ": " + f.record + "\n";
    return lines;
}

results::Case cameraCase(const results::Tally &tally, double seconds) {
    results::Case c;
    c.name = "camera " + std::to_string(tally.unit().address);
    c.className = "run-in";
    c.seconds = seconds;
    c.outcome = tally.failed() ? results::CaseOutcome::Failed : results::CaseOutcome::Passed;
    if (tally.failed()) c.message = firstFailureText(tally);
    c.detail = failureLines(tally);
    const std::vector<std::string> cells = resultCells(tally);
    for (std::size_t i = 0; i < cells.size() && i < std::size(kFieldNames); ++i)
        c.fields.emplace_back(kFieldNames[i], cells[i]);
    c.fields.emplace_back("completion ms min/med/p99/max", latencyText(tally.completionLatency()));
    return c;
}

std::string stemOf(const std::string &started) {
    std::string stem = "runin-" + started;
    for (char &ch : stem)
        if (ch == ':') ch = '-';
    return stem;
}

}  // namespace

results::Suite runInSuite(const RunInRun &run) {
    const results::RunInfo info = run.info();
    results::Suite suite;
    suite.name = "run-in " + info.started;
    suite.started = info.started;
    suite.seconds = info.elapsedSeconds;
    suite.properties = {{"end condition", info.endCondition},
                        {"verdict rules", info.rules},
                        {"state", burnin::runStateText(info.state)},
                        {"cycles", std::to_string(info.cycles)}};
    for (const results::Tally &t : run.tallies()) {
        const std::string key = "camera " + std::to_string(t.unit().address);
        suite.properties.emplace_back(key + " link", t.unit().link);
        suite.properties.emplace_back(key + " version", t.unit().version);
        suite.properties.emplace_back(key + " id", t.unit().id);
        suite.cases.push_back(cameraCase(t, info.elapsedSeconds));
    }
    return suite;
}

bool writeRunInReports(const RunInRun &run, const std::string &folder, std::string &written,
                       std::string &error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    const std::string stem = (std::filesystem::path(folder) / stemOf(run.info().started)).string();
    const std::vector<results::Suite> suites{runInSuite(run)};
    if (!results::writeJUnit(stem + ".xml", suites, error)) return false;
    if (!results::writeCsv(stem + ".csv", suites, error)) return false;
    written = stem + ".xml, " + stem + ".csv";
    return true;
}

std::string runInReportFolder() {
    std::filesystem::path log(appFilePath(kLogFileName));
    return (log.parent_path() / kReportFolder).string();
}

}  // namespace burnin
