// A comparison told as a test report for the line's systems: one suite, one test case per
// golden inquiry (same passes, different and missing fail, excluded is skipped), written by
// the results room's report writers. The window and quelvane-cli write the same report.
//
//   results::Suite suite = snapshot::comparisonSuite(golden, actual, comparison, "golden.json");
//   if (!snapshot::writeReport("compare.xml", suite, error)) ...
#pragma once

#include <string>

#include "results/report.h"
#include "snapshot/compare.h"

namespace snapshot {

// `goldenName` names the golden file in the suite's name and properties.
results::Suite comparisonSuite(const Snapshot &golden, const Snapshot &actual,
                               const Comparison &comparison, const std::string &goldenName);

// JUnit XML, or CSV when `path` ends in ".csv"; false and `error` set when it cannot be
// written (no partial file is left under `path`).
bool writeReport(const std::string &path, const results::Suite &suite, std::string &error);

}  // namespace snapshot
