// The run-in's runs in the results store: each recorded run is begun in the store at its
// start, its tallies handed to the recorder at most once a second of wall time (and at once
// at a camera's first failure, a lost or returning port, and the end), so a crash loses at
// most the last second. The recorder writes from its own thread; the GUI never waits for it.
// At start-up a run-in the store holds as interrupted is offered for resuming.
#pragma once
#include <optional>
#include <string>

#include "burnin/runin_run.h"
#include "results/store.h"

namespace results {
class Recorder;
}

namespace burnin {

// Where the results go: an SQLite file path or "postgresql://..."; "" (the default) is what
// --results named, else "results.sqlite" beside the log file.
void setResultsLocation(std::string location);
std::string resultsLocation();
// The location as it may be shown: a server's address without its password.
std::string shownResultsLocation();
// Why the store is not written at the moment ("" while it is, or no run was recorded yet).
std::string resultsProblem();
// The recorder, made at the first use; nullptr never.
results::Recorder &recorder();
// Closes the recorder (writing what is pending); the next use opens the location again.
void closeRecorder();

void recordStart(RunInRun &run);
void recordResume(RunInRun &run);
// Hands the newest state over when a second has passed since the last (or at once).
void recordProgress(RunInRun &run, bool now = false);
void recordEnd(RunInRun &run);

// The newest run-in the store holds as interrupted (runs left running by a program that is
// gone are marked so first), with its cameras' tallies.
std::optional<results::StoredRun> interruptedRunIn();

}  // namespace burnin
