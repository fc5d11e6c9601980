// A recorded run of the multi-machine run-in: it starts with the cameras the device check
// counted (each named by its version and ID answers), watches every command the run-in
// sends and every reply the feed records, keeps a tally per camera, counts the cycles and
// ends when its end condition is met or the operator stops it. Time is the run clock's;
// while the port is lost and the run-in waits for its return, the run's time stands.
//
// The focus run-in and the iris sweep record their runs the same way. They send without
// waiting: their commands are the ones the feed records while they say they are sending,
// and their replies are matched to them in order (burnin/queued_watch.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "burnin/command_watch.h"
#include "burnin/queued_watch.h"
#include "burnin/run_clock.h"
#include "results/store.h"
#include "results/tally.h"

namespace feed {
class Feed;
class Tap;
}  // namespace feed

namespace burnin {

// Where a run hears the line: the records of a feed, the tap whose framer counts the bytes
// that made no message, and now on the clock the records are stamped with (they are stamped
// at arrival: a reply read at a later poll still counts from when it came). Without a clock
// a record counts as arriving when the run hears it.
struct RunFeed {
    feed::Feed *records = nullptr;
    const feed::Tap *tap = nullptr;
    std::function<std::int64_t()> now;
};
// The window's feed (its session's); defined with the window's run-in.
RunFeed sessionFeed();

// One link of a run over several: where its records come from, the port number they carry
// (0: whatever they carry) and how many cameras it holds, at addresses 1..n. The run's
// tallies hold the first link's cameras first, then the next link's, and so on; a reply
// counts only for a camera of the link it came over.
struct RunLink {
    RunFeed feed;
    int port = 0;
    int cameras = 0;
};

struct EndCondition {
    enum class Kind { Duration, Cycles, UntilStopped };
    Kind kind = Kind::UntilStopped;
    std::int64_t durationUs = 0;
    std::int64_t cycles = 0;
    std::string describe() const;  // "72 h", "1000 cycles", "until stopped"
    // The condition a description tells ("72 h", "30 min", "10 d", "1000 cycles"); until
    // stopped when it tells none.
    static EndCondition fromText(const std::string &text);
};

// The kind of test a run records, as the store names it, and whether the test waits for
// each command's reply itself.
struct RunKind {
    const char *name;
    bool waits;
};
inline constexpr RunKind kRunInKind{"run-in", true};
inline constexpr RunKind kFocusRunInKind{"focus run-in", false};
inline constexpr RunKind kIrisSweepKind{"iris sweep", false};

class RunInRun {
public:
    RunInRun(EndCondition end, results::VerdictRules rules, std::vector<results::Unit> units,
             RunClock &clock, std::int64_t replyBudgetUs, const RunKind &kind = kRunInKind,
             RunFeed feed = sessionFeed());
    // A run over the cameras of several links (a run-in of a serial chain and network
    // cameras at once); `units` in the order of `links`.
    RunInRun(EndCondition end, results::VerdictRules rules, std::vector<results::Unit> units,
             RunClock &clock, std::int64_t replyBudgetUs, std::vector<RunLink> links,
             const RunKind &kind = kRunInKind);
    // A stored run going on: its tallies, time and cycles as the store holds them.
    RunInRun(results::StoredRun stored, RunClock &clock, std::int64_t replyBudgetUs,
             RunFeed feed = sessionFeed());
    ~RunInRun();
    RunInRun(const RunInRun &) = delete;
    RunInRun &operator=(const RunInRun &) = delete;

    // What the run-in does, told as it happens; `link` is the camera's link's place in the
    // run's links (0 for a run over one).
    void sent(int address, std::span<const std::uint8_t> frame, int link = 0);
    void waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected, int link = 0);
    void stepTaken(int from, int to);  // a cycle ends when the last step hands back to the first
    void portLost(bool lost);          // the run's time stands while the port is away

    // A test that sends without waiting: the commands the feed records between these are
    // its own.
    void sendingBegins() { sending_ = true; }
    void sendingEnds() { sending_ = false; }
    // The commands from now on write the step's `value` (counted per value as well).
    void stepWrites(std::int64_t value);
    void cycleDone() { ++cycles_; }
    // Time passed: commands past their reply budget are judged.
    void poll();

    bool endReached() const;
    // Ends the run: awaited replies count as lost, the state and end time are set.
    void finish(results::RunState state);
    // A stored run shown as the store holds it: interrupted, not going on.
    void markInterrupted();

    const std::vector<results::Tally> &tallies() const { return tallies_; }
    results::RunInfo info() const;
    const EndCondition &endCondition() const { return end_; }
    const results::VerdictRules &rules() const { return rules_; }
    std::int64_t elapsedUs() const;
    std::int64_t cycles() const { return cycles_; }
    bool finished() const {
        return state_ != results::RunState::Running && state_ != results::RunState::Paused;
    }
    // Whether the run ended where it was to end: its end condition met, or a stop of a run
    // that goes on until stopped. A camera of a run that ended otherwise is not judged passed.
    bool reachedItsEnd() const;
    // Cameras that have failed so far.
    int failedCameras() const;
    // The links the run goes over, one for a run over one line.
    const std::vector<RunLink> &links() const { return links_; }

    // The run's id in the results store, 0 while it has none.
    std::int64_t storeId() const { return storeId_; }
    void setStoreId(std::int64_t id) { storeId_ = id; }

    // Called once for each camera at its first failure, with its place in the tallies
    // (1-based: its address on a run over one chain).
    std::function<void(int camera)> onFirstFailure;

private:
    void afterEvent();
    void watch(bool waits, std::int64_t replyBudgetUs);
    void listen();
    void hearNoise();
    ReplyWatch *watchOf(int link);
    std::int64_t arrivalUs(const RunFeed &feed, const feed::Record &record) const;

    EndCondition end_;
    results::VerdictRules rules_;
    RunClock &clock_;
    std::vector<results::Tally> tallies_;
    std::vector<bool> failedSeen_;
    std::string kind_;
    QueuedWatch *queued_ = nullptr;  // the watch, when the test does not wait
    std::vector<RunLink> links_;
    std::vector<std::unique_ptr<ReplyWatch>> watches_;  // one a link, over its tallies
    std::vector<int> feedIds_;
    std::vector<int> noticeIds_;  // the noise of each link, for its cameras' reports
    bool sending_ = false;
    std::int64_t startUs_ = 0;
    std::int64_t pausedUs_ = 0;
    std::int64_t pauseStartUs_ = -1;
    std::int64_t endUs_ = -1;
    std::int64_t cycles_ = 0;
    std::int64_t storeId_ = 0;
    std::string started_;
    std::string ended_;
    results::RunState state_ = results::RunState::Running;
};

// The run as the store holds it.
results::StoredRun storedRunOf(const RunInRun &run);

// The run the run-in reports to, nullptr when none is recorded.
RunInRun *activeRun();
void setActiveRun(RunInRun *run);

// "running", "paused", "finished", "stopped", "interrupted".
const char *runStateText(results::RunState state);

// UTC now as ISO 8601 ("2026-12-15T11:58:03Z").
std::string utcNow();

}  // namespace burnin
