// The results store: every run, every camera's counters and every failure record, in an
// SQL database through Qt SQL. An SQLite file by default (WAL), the same schema on
// PostgreSQL when the operator names a server ("postgresql://user@host:5432/db"). Writes
// go through a recorder on a thread of its own, in batches at least once a second, so the
// GUI thread never waits for the disk or the server; a store that cannot be written keeps
// the results in memory, says so, and writes them when it can again.
//
//   results::Recorder recorder("/home/op/.local/share/quelvane/results.sqlite");
//   auto runId = recorder.begin(run);            // a new run, state Running
//   recorder.update(runId, tallies);             // any time; the newest state is written
//   recorder.end(runId, results::RunState::Finished);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/tally.h"

namespace results {

enum class RunState { Running, Paused, Finished, Stopped, Interrupted };
const char *runStateName(RunState state);  // "running", "paused", "finished", ...

struct RunInfo {
    std::int64_t id = 0;
    std::string kind;          // "run-in", "focus run-in", "iris sweep", "project", "comparison"
    std::string started;       // UTC, ISO 8601
    std::string ended;         // "" while running
    std::string endCondition;  // "72 h", "1000 cycles", "until stopped"
    std::string rules;         // VerdictRules::describe()
    RunState state = RunState::Running;
    double elapsedSeconds = 0; // the run's clock: pauses do not count
    std::int64_t cycles = 0;
};

// A run as the store holds it: its header and each camera's tally.
struct StoredRun {
    RunInfo info;
    std::vector<Tally> cameras;
};

}  // namespace results
