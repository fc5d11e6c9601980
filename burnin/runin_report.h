// A recorded run told as a test report: one suite per run, one case per camera (failed
// with its first failure and the failure records), the table's counters as the case's
// fields, and the end condition, rules and units as the suite's properties. Written as
// JUnit XML and CSV side by side.
#pragma once
#include <string>

#include "burnin/runin_run.h"
#include "results/report.h"

namespace burnin {

results::Suite runInSuite(const RunInRun &run);

// Writes "<stem>.xml" and "<stem>.csv" into `folder` (made when missing), stem
// "runin-<start time>"; false and `error` (one line) when a file cannot be written.
// `written` names the files written.
bool writeRunInReports(const RunInRun &run, const std::string &folder, std::string &written,
                       std::string &error);

// Where the reports go by default: "runin-reports" beside the log file.
std::string runInReportFolder();

}  // namespace burnin
