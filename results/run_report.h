// A stored run told as a test report: one suite, one case per camera with its counters and
// latencies as fields, its failures as the case's records. What the JUnit, CSV and HTML
// reports of a run are made from.
//
//   std::optional<results::StoredRun> run = store.loadRun(id);
//   results::writeJUnit("run.xml", {results::suiteOf(*run)}, error);
#pragma once

#include <cstdint>
#include <string>

#include "results/report.h"
#include "results/store.h"

namespace results {

// A camera that has not failed is passed when the run reached its end: its end condition, or
// a stop of a run that went on until stopped. In a run stopped or interrupted before its end
// it is "stopped" or "interrupted" (a JUnit error with the reason), never passed.
Suite suiteOf(const StoredRun &run);
// The end condition of a run that goes on until it is stopped, as RunInfo tells it.
inline constexpr const char *kUntilStopped = "until stopped";
// "camera 2 on /dev/ttyUSB0"
std::string cameraName(const Unit &unit);
// The run's clock as "h:mm:ss" ("72:00:00", "0:03:05.250" with milliseconds when asked).
std::string runClock(std::int64_t us, bool milliseconds = false);

}  // namespace results
