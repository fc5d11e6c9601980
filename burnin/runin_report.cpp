/*
 * Writes a run out as JUnit XML, CSV and HTML files that share one name stem in one folder. The
 * run is first turned into its stored form; the XML and CSV come from the suite derived from that
 * form, the HTML from the form itself, and the first step that fails ends the work.
 */
#include "burnin/runin_report.h"

#include <filesystem>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "results/html_report.h"
#include "results/report.h"
#include "results/run_report.h"

namespace burnin {

namespace {

constexpr const char *kReportFolder = "runin-reports";

// "runin-<start>" for the run-in, "<kind>-<start>" for the other tests ("iris-sweep-...").
std::string stemOf(const results::RunInfo &info) {
    std::string stem = (info.kind.empty() || info.kind == kRunInKind.name ? "runin" : info.kind) +
                       "-" + info.started;
    // A start time with "11:58:03" in it gives "11-58-03" in the file name, and the kind "iris
    // sweep" gives "iris-sweep".
    for (char &ch : stem)
        if (ch == ':' || ch == ' ') ch = '-';
    return stem;
}

}  // namespace

bool writeRunInReports(const RunInRun &run, const std::string &folder, std::string &written,
                       std::string &error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    const std::string stem = (std::filesystem::path(folder) / stemOf(run.info())).string();
    const results::StoredRun stored = storedRunOf(run);
    const std::vector<results::Suite> suites{results::suiteOf(stored)};
    // A failure leaves the files written before it in place; `written` is set only once all three
    // succeeded.
    if (!results::writeJUnit(stem + ".xml", suites, error)) return false;
    if (!results::writeCsv(stem + ".csv", suites, error)) return false;
    if (!results::writeHtmlReport(stem + ".html", stored, error)) return false;
    written = stem + ".xml, " + stem + ".csv, " + stem + ".html";
    return true;
}

std::string runInReportFolder() {
    std::filesystem::path log(appFilePath(kLogFileName));
    return (log.parent_path() / kReportFolder).string();
}

}  // namespace burnin
