#include "results/tally.h"

#include <algorithm>

namespace results {

namespace {

// clang-format off
struct KindName { FailureKind kind; const char *name; };
constexpr KindName kKindNames[] = {
    {FailureKind::Timeout,         "time-out"},
    {FailureKind::ErrorReply,      "error"},
    {FailureKind::WrongAddress,    "wrong address"},
    {FailureKind::MissingAck,      "missing acknowledge"},
    {FailureKind::Garbage,         "garbage"},
    {FailureKind::UnconfirmedMove, "unconfirmed move"},
};
// clang-format on

constexpr std::int64_t kTimeoutWindow = 1000;  // commands

// The mean of two points' medians, each weighted by its commands (a point without answers
// has no median to weigh).
std::int64_t weighedMedian(std::int64_t a, std::int64_t aMax, std::int64_t aSent, std::int64_t b,
                           std::int64_t bMax, std::int64_t bSent) {
    const std::int64_t wa = aMax > 0 ? std::max<std::int64_t>(aSent, 1) : 0;
    const std::int64_t wb = bMax > 0 ? std::max<std::int64_t>(bSent, 1) : 0;
    return wa + wb == 0 ? 0 : (a * wa + b * wb) / (wa + wb);
}

// The latency's median and max, failures and commands of two neighbouring points as one
// (placed where the first is).
Tally::Minute joinedPoints(const Tally::Minute &a, const Tally::Minute &b) {
    Tally::Minute joined = a;
    joined.medianUs = weighedMedian(a.medianUs, a.maxUs, a.sent, b.medianUs, b.maxUs, b.sent);
    joined.maxUs = std::max(a.maxUs, b.maxUs);
    joined.completionMedianUs = weighedMedian(a.completionMedianUs, a.completionMaxUs, a.sent,
                                              b.completionMedianUs, b.completionMaxUs, b.sent);
    joined.completionMaxUs = std::max(a.completionMaxUs, b.completionMaxUs);
    joined.failures = a.failures + b.failures;
    joined.sent = a.sent + b.sent;
    return joined;
}

// Points twice as wide: each pair of neighbours (by the run's clock) becomes one.
void joinPointsInPairs(std::vector<Tally::Minute> &points) {
    const int width = points.front().minutes * 2;
    const std::int64_t span = width * Tally::kMinuteUs;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Tally::Minute point = points[i];
        point.startUs -= point.startUs % span;
        point.minutes = width;
        if (kept > 0 && points[kept - 1].startUs == point.startUs)
            points[kept - 1] = joinedPoints(points[kept - 1], point);
        else
            points[kept++] = point;
    }
    points.resize(kept);
}

}  // namespace

const char *failureKindName(FailureKind kind) {
    for (const auto &row : kKindNames) {
        if (row.kind == kind) return row.name;
    }
    return "failure";
}

std::string VerdictRules::describe() const {
    std::string text = "fail";
    const auto rule = [&](bool on, const std::string &words) {
        if (!on) return;
        text += text == "fail" ? " " : "; ";
        text += words;
    };
    rule(failOnFirstError, "at the first error");
    rule(maxTimeoutsPerThousand >= 0,
         "at more than " + std::to_string(maxTimeoutsPerThousand) + " time-outs in 1,000 commands");
    rule(failOnWrongAddress, "at a reply from the wrong address");
    rule(failOnUnconfirmedMove, "at a move the position inquiry does not confirm");
    rule(failOnMissingAck, "at a missing acknowledge");
    rule(failOnGarbage, "at garbage");
    return text == "fail" ? "never fail" : text;
}

Tally::Tally(Unit unit, VerdictRules rules) : unit_(std::move(unit)), rules_(std::move(rules)) {}

Tally::Tally(Unit unit, VerdictRules rules, State state)
    : unit_(std::move(unit)), rules_(std::move(rules)), state_(std::move(state)) {
    if (state_.recent.empty() && !state_.minutes.empty()) resumeFromRows();
    // The stored minute under way goes on; its latencies are known only by median and max.
    if (state_.recent.empty()) return;
    const Minute &open = state_.recent.back();
    if (open.maxUs > 0) minuteAck_.add(open.medianUs), minuteAck_.add(open.maxUs);
    if (open.completionMaxUs > 0)
        minuteCompletion_.add(open.completionMedianUs), minuteCompletion_.add(open.completionMaxUs);
}

// A point a minute as the store reads them back: the newest become the recent minutes and
// all of them the points, as if the run had gone through them.
void Tally::resumeFromRows() {
    const std::vector<Minute> rows = std::move(state_.minutes);
    state_.minutes = {};
    for (const Minute &row : rows) {
        if (state_.recent.size() == kRecentMinutes) state_.recent.erase(state_.recent.begin());
        state_.recent.push_back(row);
        state_.recent.back().minutes = 1;
        openPoint(row.startUs);
        placeOpenMinute();
    }
}

// Closes the minute under way when `nowUs` is past it and opens the one `nowUs` falls in.
void Tally::atMinute(std::int64_t nowUs) {
    auto &recent = state_.recent;
    if (!recent.empty() && nowUs < recent.back().startUs + kMinuteUs) return;
    refreshOpenMinute();
    minuteAck_.clear();
    minuteCompletion_.clear();
    const std::int64_t start = nowUs - nowUs % kMinuteUs;
    if (recent.size() == kRecentMinutes) recent.erase(recent.begin());
    recent.push_back(Minute{start, 0, 0, 0});
    openPoint(start);
}

// The point the minute starting at `startUs` goes into: the last one when it covers that
// minute, else a new one, after joining the points in pairs when there is no room.
void Tally::openPoint(std::int64_t startUs) {
    auto &points = state_.minutes;
    const auto placeOf = [&] {
        const std::int64_t span = (points.empty() ? 1 : points.front().minutes) * kMinuteUs;
        return startUs - startUs % span;
    };
    if (!points.empty() && points.back().startUs != placeOf() && points.size() >= kMaxPoints)
        joinPointsInPairs(points);
    if (!points.empty() && points.back().startUs == placeOf()) {
        state_.lastPointBefore = points.back();
        return;
    }
    const int width = points.empty() ? 1 : points.front().minutes;
    points.push_back(Minute{placeOf(), 0, 0, 0, 0, 0, 0, width});
    state_.lastPointBefore.startUs = -1;
}

void Tally::refreshOpenMinute() const {
    if (!minuteDirty_ || state_.recent.empty()) return;
    Minute &minute = state_.recent.back();
    minute.medianUs = minuteAck_.percentileUs(0.5);
    minute.maxUs = minuteAck_.maxUs();
    minute.completionMedianUs = minuteCompletion_.percentileUs(0.5);
    minute.completionMaxUs = minuteCompletion_.maxUs();
    placeOpenMinute();
    minuteDirty_ = false;
}

// The last point: what it held before the minute under way, joined with that minute.
void Tally::placeOpenMinute() const {
    Minute &point = state_.minutes.back();
    const Minute &before = state_.lastPointBefore;
    const Minute joined = before.startUs < 0 ? state_.recent.back()
                                             : joinedPoints(before, state_.recent.back());
    const std::int64_t start = point.startUs;
    const int width = point.minutes;
    point = joined;
    point.startUs = start;
    point.minutes = width;
}

void Tally::sent(std::int64_t nowUs) {
    atMinute(nowUs);
    ++state_.counters.sent;
    ++state_.recent.back().sent;
    minuteDirty_ = true;
}

void Tally::acknowledged(std::int64_t nowUs, std::int64_t latencyUs) {
    reply(nowUs, latencyUs, state_.counters.ackInTime, state_.ack, minuteAck_);
}

void Tally::completed(std::int64_t nowUs, std::int64_t latencyUs) {
    reply(nowUs, latencyUs, state_.counters.completed, state_.completion, minuteCompletion_);
}

void Tally::reply(std::int64_t nowUs, std::int64_t latencyUs, std::int64_t &counter,
                  LatencyStats &run, LatencyStats &minute) {
    atMinute(nowUs);
    ++counter;
    run.add(latencyUs);
    minute.add(latencyUs);
    minuteDirty_ = true;
}

// Whether the newest time-out makes more than the allowed number in 1,000 commands in a row.
bool Tally::timeoutFails() {
    if (rules_.maxTimeoutsPerThousand < 0) return false;
    auto &recent = state_.recentTimeouts;
    recent.push_back(state_.counters.sent);
    const auto allowed = static_cast<std::size_t>(rules_.maxTimeoutsPerThousand);
    if (recent.size() > allowed + 1) recent.erase(recent.begin());
    return recent.size() == allowed + 1 && recent.back() - recent.front() < kTimeoutWindow;
}

void Tally::timedOut(std::int64_t nowUs, std::string record) {
    ++state_.counters.timeouts;
    failure(nowUs, FailureKind::Timeout, std::move(record), timeoutFails());
}

void Tally::errorReply(std::int64_t nowUs, int code, std::string record) {
    ++state_.counters.errorsByCode[code];
    failure(nowUs, FailureKind::ErrorReply, std::move(record), rules_.failOnFirstError);
}

void Tally::wrongAddress(std::int64_t nowUs, std::string record) {
    ++state_.counters.wrongAddress;
    failure(nowUs, FailureKind::WrongAddress, std::move(record), rules_.failOnWrongAddress);
}

void Tally::missingAck(std::int64_t nowUs, std::string record) {
    ++state_.counters.missingAck;
    failure(nowUs, FailureKind::MissingAck, std::move(record), rules_.failOnMissingAck);
}

void Tally::garbage(std::int64_t nowUs, std::string record) {
    ++state_.counters.garbage;
    failure(nowUs, FailureKind::Garbage, std::move(record), rules_.failOnGarbage);
}

void Tally::moveChecked(std::int64_t nowUs, bool confirmed, std::string record) {
    if (confirmed) {
        atMinute(nowUs);
        ++state_.counters.movesConfirmed;
        return;
    }
    ++state_.counters.movesUnconfirmed;
    failure(nowUs, FailureKind::UnconfirmedMove, std::move(record), rules_.failOnUnconfirmedMove);
}

void Tally::failure(std::int64_t nowUs, FailureKind kind, std::string record, bool fails) {
    atMinute(nowUs);
    ++state_.recent.back().failures;
    minuteDirty_ = true;
    ++state_.failureCount;
    Failure entry{nowUs, kind, std::move(record)};
    if (fails && !state_.failed) {
        state_.failed = true;
        state_.firstFailure = entry;
    }
    if (static_cast<int>(state_.failures.size()) < kMaxKeptFailures)
        state_.failures.push_back(std::move(entry));
}

const Unit &Tally::unit() const {
    return unit_;
}
const VerdictRules &Tally::rules() const {
    return rules_;
}
const Counters &Tally::counters() const {
    return state_.counters;
}
const LatencyStats &Tally::ackLatency() const {
    return state_.ack;
}
const LatencyStats &Tally::completionLatency() const {
    return state_.completion;
}
bool Tally::failed() const {
    return state_.failed;
}
const std::optional<Failure> &Tally::firstFailure() const {
    return state_.firstFailure;
}
const std::vector<Failure> &Tally::failures() const {
    return state_.failures;
}
std::int64_t Tally::failureCount() const {
    return state_.failureCount;
}

const std::vector<Tally::Minute> &Tally::minutes() const {
    refreshOpenMinute();
    return state_.minutes;
}

const std::vector<Tally::Minute> &Tally::recentMinutes() const {
    refreshOpenMinute();
    return state_.recent;
}

const Tally::State &Tally::state() const {
    refreshOpenMinute();
    return state_;
}

}  // namespace results
