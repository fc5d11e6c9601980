// A recorded run's reports, side by side in one folder: JUnit XML (one suite, one case per
// camera, failed with its records), CSV of the per-camera table and a one-page HTML report
// with each camera's latency and failures over the run's clock.
#pragma once
#include <string>

#include "burnin/runin_run.h"
#include "results/store.h"

namespace burnin {

// Writes "<stem>.xml", "<stem>.csv" and "<stem>.html" into `folder` (made when missing),
// stem "runin-<start time>" ("focus-run-in-<start time>", "iris-sweep-..." for those tests);
// false and `error` (one line) when a file cannot be written.
// `written` names the files written.
bool writeRunInReports(const RunInRun &run, const std::string &folder, std::string &written,
                       std::string &error);

// Where the reports go by default: "runin-reports" beside the log file.
std::string runInReportFolder();

}  // namespace burnin
