// One camera's account of a run: what was sent, what came back and how fast, each failure
// with its record, and the verdict under the rules the operator chose before starting.
// The engine reports events as they happen; the table, the plots, the store and the
// reports read the tallies. No Qt, no I/O: times are microseconds of the run's clock.
//
//   results::Tally tally(unit, rules);
//   tally.sent(nowUs);
//   tally.acknowledged(nowUs, latencyUs);
//   tally.completed(nowUs, latencyUs);
//   if (tally.failed()) show(tally.firstFailure());
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace results {

// Which camera the results are about: its place on a link and what it said of itself.
struct Unit {
    std::string link;     // the device: "/dev/ttyUSB0", "udp:10.0.0.7"
    int address = 0;      // 1..7
    std::string version;  // the version inquiry's answer in hex, "" when not answered
    std::string id;       // the camera-ID inquiry's answer in hex, "" when not answered
};

// When a camera fails; chosen before a run starts and shown beside the table. A camera that
// fails stays failed for the rest of the run.
struct VerdictRules {
    bool failOnFirstError = true;  // an error reply fails the camera
    // Time-outs allowed per 1,000 commands: more than this many per 1,000 of the commands sent
    // so far (judged from the first command on), or more than this many in any 1,000
    // commands in a row, fails the camera; below 0, time-outs are counted and never fail it.
    int maxTimeoutsPerThousand = 0;
    bool failOnWrongAddress = false;    // a reply with another camera's header fails it
    bool failOnUnconfirmedMove = true;  // a position inquiry that disagrees fails it
    bool failOnMissingAck = true;       // a completion without its acknowledge fails it
    bool failOnGarbage = true;          // bytes that make no message fail it
    // "fail at the first error; at more than 0 time-outs in 1,000 commands; ..."; whatever
    // the rules, a camera that acknowledges nothing fails, and so does one that did not
    // answer its identity inquiries where the test asks them (Tally::unidentified).
    std::string describe() const;
};

// Commands in a row from a camera's first, none of them acknowledged, that fail it while the
// run goes on (a camera that acknowledged nothing fails at the run's end in any case).
inline constexpr std::int64_t kUnacknowledgedToFail = 10;

enum class FailureKind {
    Timeout,
    ErrorReply,
    WrongAddress,
    MissingAck,
    Garbage,
    UnconfirmedMove,
    NoAcknowledge,  // not one command acknowledged
    NoIdentity,     // the version and camera-ID inquiries went unanswered
};
inline constexpr FailureKind kLastFailureKind = FailureKind::NoIdentity;
const char *failureKindName(FailureKind kind);  // "time-out", "error", ...

struct Failure {
    std::int64_t timeUs = 0;  // the run's clock
    FailureKind kind = FailureKind::Timeout;
    std::string record;  // "sent 81 01 06 02 12 12 ... FF; got 90 61 41 FF (Not executable)"
};

// Latencies kept in a fixed log-scale histogram, so a 72-hour run holds no per-message list:
// exact below 64 µs, then 32 buckets per doubling. A percentile is the middle of its bucket,
// within 1.6 % of the true value (and never outside min..max); min and max are exact.
class LatencyStats {
public:
    static constexpr int kBucketCount = 64 + 32 * 36;  // up to 2^41 µs, about 25 days
    void add(std::int64_t us);
    std::int64_t count() const;
    std::int64_t minUs() const;
    std::int64_t maxUs() const;
    std::int64_t percentileUs(double p) const;  // 0.5 for the median, 0.99 for p99
    void clear();

    // The buckets as "index:count" pairs with the exact min and max, for the store, and back.
    std::string encode() const;
    static LatencyStats decode(const std::string &text);  // empty stats when unreadable

    static int bucketOf(std::int64_t us);
    static std::int64_t bucketMiddle(int bucket);

private:
    // The whole scale from the start, so that a tally and its copies take at a run's start
    // the memory they take at its end.
    std::vector<std::int64_t> buckets_ = std::vector<std::int64_t>(kBucketCount, 0);
    std::int64_t count_ = 0, min_ = 0, max_ = 0;
};

struct Counters {
    std::int64_t sent = 0;
    std::int64_t ackInTime = 0;
    std::int64_t completed = 0;
    std::int64_t timeouts = 0;
    std::int64_t wrongAddress = 0;
    std::int64_t missingAck = 0;
    std::int64_t garbage = 0;
    std::int64_t movesConfirmed = 0;
    std::int64_t movesUnconfirmed = 0;
    std::map<int, std::int64_t> errorsByCode;  // error code (02, 03, 41, ...) -> count
    // Bytes thrown away as noise on the camera's link during the run (all its cameras share
    // them); told in the reports, not kept by the store.
    std::int64_t noiseBytes = 0;
};

class Tally {
public:
    // A point of the run's clock: acknowledge latency median and max, failures, the same for
    // completions, and commands sent, over `minutes` minutes from `startUs`.
    struct Minute {
        std::int64_t startUs;
        std::int64_t medianUs;
        std::int64_t maxUs;
        int failures;
        std::int64_t completionMedianUs = 0;
        std::int64_t completionMaxUs = 0;
        std::int64_t sent = 0;
        int minutes = 1;  // how much of the run's clock the point covers
    };
    // Failures kept for the report: the first kMaxKeptFailures, counted beyond that.
    static constexpr int kMaxKeptFailures = 100;
    static constexpr std::int64_t kMinuteUs = 60'000'000;
    // Points for the plots: one a minute up to this many, then neighbouring points are joined
    // in pairs (points of 2, 4, 8 ... minutes), so a 72-hour run holds 540 points of 8 minutes
    // and the plots still cover the whole run.
    static constexpr std::size_t kMaxPoints = 1024;
    // The newest minutes kept one by one for the store, which keeps every minute: four hours.
    static constexpr std::size_t kRecentMinutes = 240;

    // A list of points that holds room for `N` from the start, copies included, so that what
    // a run's tallies and their copies take does not grow as the run goes on. The room is
    // written once when made: the system gives a reserved page only when it is first
    // written, and the process would otherwise grow as the points fill it (for 17 hours).
    template <std::size_t N>
    struct Room : std::vector<Minute> {
        Room() {
            resize(N);
            clear();
        }
        Room(const Room &other) : Room() { assign(other.begin(), other.end()); }
        Room(Room &&) noexcept = default;
        Room &operator=(const Room &other) {
            reserve(N);
            assign(other.begin(), other.end());
            return *this;
        }
        Room &operator=(Room &&) noexcept = default;
    };

    // Everything a tally holds: what the store saves and a resumed run starts from.
    struct State {
        Counters counters;
        LatencyStats ack, completion;
        bool failed = false;
        std::optional<Failure> firstFailure;  // the failure that failed the camera
        std::vector<Failure> failures;
        std::int64_t failureCount = 0;  // all failures, kept or not
        // The plots' points over the whole run, the last one holding the minute under way. A
        // state with points and no recent minutes (as the store reads it back: a point a
        // minute) is made into both when a tally resumes from it.
        Room<kMaxPoints> minutes;
        // The newest minutes one by one, at most kRecentMinutes, the minute under way last.
        Room<kRecentMinutes> recent;
        // The last point without the minute under way (startUs -1: it holds only that minute).
        Minute lastPointBefore{-1, 0, 0, 0};
        // The command counts at the latest time-outs, for the rule over 1,000 commands.
        std::vector<std::int64_t> recentTimeouts;
    };

    Tally(Unit unit, VerdictRules rules);
    Tally(Unit unit, VerdictRules rules, State state);  // resumes a stored tally

    void sent(std::int64_t nowUs);
    void acknowledged(std::int64_t nowUs, std::int64_t latencyUs);
    void completed(std::int64_t nowUs, std::int64_t latencyUs);
    void timedOut(std::int64_t nowUs, std::string record);
    void errorReply(std::int64_t nowUs, int code, std::string record);
    void wrongAddress(std::int64_t nowUs, std::string record);
    void missingAck(std::int64_t nowUs, std::string record);
    void garbage(std::int64_t nowUs, std::string record);
    void moveChecked(std::int64_t nowUs, bool confirmed, std::string record);
    // The camera did not answer its version and camera-ID inquiries: it fails whatever the
    // rules.
    void unidentified(std::int64_t nowUs);
    // The run reached its end: a camera sent commands that acknowledged none fails.
    void runEnded(std::int64_t nowUs);
    void noise(std::size_t bytes) {
        state_.counters.noiseBytes += static_cast<std::int64_t>(bytes);
    }

    const Unit &unit() const;
    const VerdictRules &rules() const;
    const Counters &counters() const;
    const LatencyStats &ackLatency() const;
    const LatencyStats &completionLatency() const;
    bool failed() const;
    // The failure that failed the camera under the rules; empty while it passes (failures the
    // rules allow are in failures() all the same).
    const std::optional<Failure> &firstFailure() const;
    const std::vector<Failure> &failures() const;
    std::int64_t failureCount() const;
    const std::vector<Minute> &minutes() const;        // the plots' points
    const std::vector<Minute> &recentMinutes() const;  // minute by minute, the newest
    const State &state() const;                        // minutes' last point brought up to date

private:
    void atMinute(std::int64_t nowUs);
    void openPoint(std::int64_t startUs);
    void placeOpenMinute() const;
    void resumeFromRows();
    void reply(std::int64_t nowUs, std::int64_t latencyUs, std::int64_t &counter, LatencyStats &run,
               LatencyStats &minute);
    // `fails`: this failure fails the camera (when it has not failed yet); the first-failure
    // record then starts with `why`, when given, in plain words.
    void failure(std::int64_t nowUs, FailureKind kind, std::string record, bool fails,
                 const std::string &why = {});
    // Why the newest time-out fails the camera under the rules; "" when it does not.
    std::string timeoutFails();
    void checkAcknowledged(std::int64_t nowUs, bool runEnded);
    void failOutright(std::int64_t nowUs, FailureKind kind, std::string reason);
    void refreshOpenMinute() const;

    Unit unit_;
    VerdictRules rules_;
    mutable State state_;
    // The minute under way: its latencies, folded into its point when read or closed.
    mutable LatencyStats minuteAck_, minuteCompletion_;
    mutable bool minuteDirty_ = false;
};

}  // namespace results
