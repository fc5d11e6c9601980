// The results store: every run, every camera's counters and every failure record, in an
// SQL database through Qt SQL. An SQLite file by default (WAL), the same schema on
// PostgreSQL when the operator names a server ("postgresql://user@host:5432/db"). Writes
// go through a recorder on a thread of its own, in batches at least once a second, so the
// GUI thread never waits for the disk or the server; a store that cannot be written keeps
// the results in memory, says so, and writes them when it can again.
//
// This file holds the records and the store itself (synchronous: for reading back, and for
// the recorder's thread); results/recorder.h writes runs as they go:
//
//   results::Recorder recorder("/home/op/.local/share/quelvane/results.sqlite");
//   auto runId = recorder.begin(run);            // a new run, state Running
//   recorder.update(runId, tallies);             // any time; the newest state is written
//   recorder.end(runId, results::RunState::Finished);
//
//   results::Store store(location);              // reading back, on any one thread
//   for (const results::RunInfo &run : store.listRuns()) ...
//   std::optional<results::StoredRun> run = store.loadRun(id);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/tally.h"

namespace results {

enum class RunState { Running, Paused, Finished, Stopped, Interrupted };
const char *runStateName(RunState state);  // "running", "paused", "finished", ...
std::optional<RunState> runStateFromName(const std::string &name);

// What a sweep measured at one of its values on one camera: how the commands that wrote
// that value fared. Kept for the runs of tests that write a value a step (the iris sweep).
struct StepResult {
    int position = 0;        // the camera's place in the run's cameras
    std::int64_t value = 0;  // the value the step wrote
    std::int64_t sent = 0;
    std::int64_t ackInTime = 0;
    std::int64_t completed = 0;
    std::int64_t failures = 0;  // time-outs, error replies and every other failure
    std::int64_t ackMedianUs = 0;
    std::int64_t ackMaxUs = 0;
    bool operator==(const StepResult &) const = default;
};

struct RunInfo {
    std::int64_t id = 0;
    std::string kind;          // "run-in", "focus run-in", "iris sweep", "project", "comparison"
    std::string started;       // UTC, ISO 8601
    std::string ended;         // "" while running
    std::string endCondition;  // "72 h", "1000 cycles", "until stopped"
    std::string rules;         // VerdictRules::describe()
    RunState state = RunState::Running;
    double elapsedSeconds = 0;  // the run's clock: pauses do not count
    std::int64_t cycles = 0;
    // A sweep's account per value; read with the run (loadRun), not in the list of runs.
    std::vector<StepResult> steps;
};

// A run as the store holds it: its header and each camera's tally. A resumed run goes on
// from these tallies (their counters, verdicts, failures and points).
struct StoredRun {
    RunInfo info;
    std::vector<Tally> cameras;
    // For a write: each camera's minutes closed before the tally's recent ones that the store
    // may not hold yet (the recorder keeps them while the store is written late).
    std::vector<std::vector<Tally::Minute>> unwrittenMinutes = {};
};

// How much of each camera's failures and minutes a store already holds, so that a write adds
// only what is new (and brings the minute under way up to date).
struct WriteMarks {
    std::vector<std::size_t> failures;
    // The end (µs of the run's clock) of the newest minute written; 0: none yet.
    std::vector<std::int64_t> minutes;
};

// This machine's clock in seconds since the Unix epoch, as the results read it. Only the run
// ids are made from it: whether a run is still going is judged on the store's own clock.
std::int64_t machineSeconds();
// Test seam: this machine's clock runs `seconds` ahead (below 0: behind) of the true time.
void setMachineClockOffsetForTesting(std::int64_t seconds);

// One connection to a results store, used on the thread that made it (Qt SQL's rule).
// A store's location as it may be shown, logged or stored: a PostgreSQL address with its
// password masked ("postgresql://station:***@host/db"), a file path as it is.
std::string shownLocation(const std::string &location);
// Whether a PostgreSQL address carries a password (in its user part or as ?password=).
bool locationHasPassword(const std::string &location);
// Overwrites, in place, every argument of a program that is a PostgreSQL address with a
// password by the address with its password masked, so the process list (which other users
// read) no longer shows it; true when one was. Called once the arguments are read.
bool hidePasswordArguments(int argc, char **argv);
// The one-line warning for a password found among a program's arguments (ends in "\n").
const char *passwordArgumentWarning();

class Store {
public:
    // `location`: a file path (SQLite, WAL) or "postgresql://user@host:port/db", the password
    // taken from PGPASSWORD, ~/.pgpass (PGPASSFILE) or a service (?service=NAME, from
    // ~/.pg_service.conf or PGSERVICEFILE) as libpq finds it; one in the address
    // ("postgresql://user:password@host/db") is used too. A socket folder goes as
    // "postgresql://user@/db?host=/run/postgresql&port=5432".
    // Opens, creates the tables when missing; ok() and error() tell how it went.
    explicit Store(const std::string &location);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool ok() const;
    const std::string &error() const;  // the last failure, one line
    bool isPostgreSql() const;

    // Runs, newest first.
    std::vector<RunInfo> listRuns();
    std::optional<StoredRun> loadRun(std::int64_t id);
    // Runs left running or paused by a program that is gone (this machine's program no longer
    // running, or another machine's silent for a minute) become Interrupted; returns them.
    std::vector<RunInfo> markInterrupted();
    // Writes the runs' newest state in one transaction; on success `marks` (one per run)
    // move on, on failure nothing changes and error() says why.
    bool save(const std::vector<const StoredRun *> &runs, std::vector<WriteMarks> &marks);

    // Test seam: an SQLite store that may grow to `pages` pages only (0: no limit), as a
    // full disk would stop it.
    void setPageLimitForTesting(int pages);

    struct Connection;  // the inside: results/store_connection.h

private:
    std::unique_ptr<Connection> connection_;
};

}  // namespace results
