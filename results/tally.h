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

// When a camera fails; chosen before a run starts and shown beside the table.
struct VerdictRules {
    bool failOnFirstError = true;    // an error reply fails the camera
    int maxTimeoutsPerThousand = 0;  // more time-outs than this per 1,000 commands fails it
    bool failOnWrongAddress = false; // a reply with another camera's header fails it
    bool failOnUnconfirmedMove = true;  // a position inquiry that disagrees fails it
    std::string describe() const;    // "fail at the first error; at more than 0 time-outs per 1,000 commands"
};

enum class FailureKind { Timeout, ErrorReply, WrongAddress, MissingAck, Garbage, UnconfirmedMove };
const char *failureKindName(FailureKind kind);  // "time-out", "error", ...

struct Failure {
    std::int64_t timeUs = 0;  // the run's clock
    FailureKind kind = FailureKind::Timeout;
    std::string record;       // "sent 81 01 06 02 12 12 ... FF; got 90 61 41 FF (Not executable)"
};

// Latencies kept in a fixed histogram, so a 72-hour run holds no per-message list.
class LatencyStats {
public:
    void add(std::int64_t us);
    std::int64_t count() const;
    std::int64_t minUs() const;
    std::int64_t maxUs() const;
    std::int64_t percentileUs(double p) const;  // 0.5 for the median, 0.99 for p99
private:
    std::vector<std::int64_t> buckets_;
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
};

class Tally {
public:
    Tally(Unit unit, VerdictRules rules);
    void sent(std::int64_t nowUs);
    void acknowledged(std::int64_t nowUs, std::int64_t latencyUs);
    void completed(std::int64_t nowUs, std::int64_t latencyUs);
    void timedOut(std::int64_t nowUs, std::string record);
    void errorReply(std::int64_t nowUs, int code, std::string record);
    void wrongAddress(std::int64_t nowUs, std::string record);
    void missingAck(std::int64_t nowUs, std::string record);
    void garbage(std::int64_t nowUs, std::string record);
    void moveChecked(std::int64_t nowUs, bool confirmed, std::string record);

    const Unit &unit() const;
    const Counters &counters() const;
    const LatencyStats &ackLatency() const;
    const LatencyStats &completionLatency() const;
    bool failed() const;
    const std::optional<Failure> &firstFailure() const;
    // Failures kept for the report: the first kMaxKeptFailures, counted beyond that.
    static constexpr int kMaxKeptFailures = 100;
    const std::vector<Failure> &failures() const;
    // Points for the plots: one per minute of the run's clock (latency median and max,
    // failures in that minute), so a 72-hour run holds 4,320 points a camera.
    struct Minute { std::int64_t startUs; std::int64_t medianUs; std::int64_t maxUs; int failures; };
    const std::vector<Minute> &minutes() const;
};

}  // namespace results
