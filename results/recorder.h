// Writes runs to a results store as they go, from a thread of its own: the caller hands over
// the newest state and never waits for the disk or the server. At least once a second the
// newest state of every changed run is written in one transaction (twice a second). A store that
// cannot be written (full disk, server gone, folder missing) keeps everything in memory, says so
// once through warning(), tries again every second and says recovered() when it writes again.
//
//   results::Recorder recorder(location);
//   QObject::connect(&recorder, &results::Recorder::warning, statusBar, ...);
//   const auto id = recorder.begin(info, tallies);   // state Running
//   recorder.update(id, tallies);                     // as often as the table refreshes
//   recorder.progress(id, elapsedSeconds, cycles);
//   recorder.setState(id, results::RunState::Paused); // an adapter pulled
//   recorder.end(id, results::RunState::Finished);
//   recorder.resume(storedRun);                       // an interrupted run goes on
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "results/store.h"
#include "results/store_space.h"

class QThread;

namespace results {

class Recorder : public QObject {
    Q_OBJECT
public:
    explicit Recorder(std::string location, QObject *parent = nullptr);
    // Writes what is still pending (waiting for it) and closes the store.
    ~Recorder() override;

    // A new run: its id is made here (seconds since the epoch and random bits, unique among
    // stations sharing a server), so it is known before the store has the run.
    std::int64_t begin(RunInfo run, std::vector<Tally> cameras = {});
    // An interrupted or stopped run goes on under its id, state Running.
    void resume(const StoredRun &run);
    // Copied into one of the run's own copies, so that handing over takes no new memory.
    void update(std::int64_t runId, const std::vector<Tally> &cameras);
    void progress(std::int64_t runId, double elapsedSeconds, std::int64_t cycles);
    // A sweep's account per value, as it stands (RunInfo::steps).
    void steps(std::int64_t runId, std::vector<StepResult> steps);
    void setState(std::int64_t runId, RunState state);
    // The run's last state (Finished, Stopped), with its end time; written at once.
    void end(std::int64_t runId, RunState state, std::string ended = {});

    // Waits until everything handed over so far is written, at most `timeoutMs`.
    bool flush(int timeoutMs = 5000);
    bool writing() const;             // false while the store cannot be written
    std::string lastWarning() const;  // "" when all is written
    // Runs a program that is gone left running, found when the store opened.
    std::vector<RunInfo> interruptedRuns() const;

    // Test seam: the SQLite store may grow to `pages` pages only (0: no limit).
    void setPageLimitForTesting(int pages);
    // How the free space of an SQLite store's disk is asked (the system's by default); the
    // store is not written while the disk is down to its margin.
    void setSpaceProbe(SpaceProbe probe);

signals:
    void warning(const QString &text);
    void recovered();
    void interruptedFound();

private:
    struct Pending {
        RunInfo info;
        // The newest tallies handed over, with the header as last written. Only the writer's
        // thread reads or changes the run behind the pointer (its header, under the lock);
        // an update puts another copy in its place, so a write reads the tallies without a copy.
        std::shared_ptr<StoredRun> run;
        // The run's copies, `run` among them, made at its begin: the newest, the one a write
        // reads and one to copy the next update into. A copy held by nothing else is free.
        std::vector<std::shared_ptr<StoredRun>> copies;
        std::uint64_t version = 0;  // changes handed over
        std::uint64_t written = 0;  // the version the store holds
        std::chrono::steady_clock::time_point writtenAt{};
        // A resumed run's minutes are in the store up to its newest: the first write starts
        // there (the tally holds the older ones only as wider points).
        std::optional<WriteMarks> resumedMarks;
        // Each camera's minutes closed since the store last took them, as handed over: the
        // tally keeps only its newest minutes one by one, so a store that is written late
        // (away for hours, or a virtual run's hours passing between two writes) still gets
        // every minute. `takenUpTo` is the end of the newest minute taken for each camera.
        std::vector<std::vector<Tally::Minute>> unwritten;
        std::vector<std::int64_t> takenUpTo;
    };

    void run();
    void open(std::unique_ptr<Store> &store);
    bool attempt(std::unique_ptr<Store> &store);
    bool writeOnce(Store &store);
    // Whether every change handed over is written; called with the mutex held.
    bool allWritten() const;
    void noteFailure(const std::string &why);
    void touch(Pending &pending);
    // Keeps the minutes `cameras` closed since the last hand-over; with the mutex held.
    static void keepClosedMinutes(Pending &pending, const std::vector<Tally> &cameras);

    const std::string location_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::map<std::int64_t, Pending> runs_;
    std::map<std::int64_t, WriteMarks> marks_;  // the writer's thread only
    std::vector<RunInfo> interrupted_;
    std::string warning_;
    bool stopping_ = false;
    bool urgent_ = false;
    std::atomic<bool> writing_{true};
    std::atomic<int> pageLimit_{0};
    SpaceProbe spaceProbe_ = probeDiskSpace;  // under the mutex
    QThread *thread_ = nullptr;
};

}  // namespace results
