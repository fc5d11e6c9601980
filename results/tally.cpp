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
    {FailureKind::NoAcknowledge,   "no acknowledge"},
    {FailureKind::NoIdentity,      "no identity"},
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

// The rules chosen, then the ones that hold whatever is chosen. Stores keep the text of
// their time: "at more than N time-outs in 1,000 commands" in runs recorded before the rate.
std::string VerdictRules::describe() const {
    std::string text = "fail";
    const auto rule = [&](bool on, const std::string &words) {
        if (!on) return;
        text += text == "fail" ? " " : "; ";
        text += words;
    };
    rule(failOnFirstError, "at the first error");
    rule(maxTimeoutsPerThousand >= 0, "at more than " + std::to_string(maxTimeoutsPerThousand) +
                                          " time-outs per 1,000 commands");
    rule(failOnWrongAddress, "at a reply from the wrong address");
    rule(failOnUnconfirmedMove, "at a move the position inquiry does not confirm");
    rule(failOnMissingAck, "at a missing acknowledge");
    rule(failOnGarbage, "at garbage");
    // Short enough that the Run-in tab shows the default rules whole on one line.
    constexpr const char *kAlways = "at no acknowledge at all or no identity answer";
    return text == "fail" ? std::string("fail only ") + kAlways : text + "; always " + kAlways;
}

namespace {

// "77,685": thousands grouped as in the rules' own "1,000".
std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > (n < 0 ? 1 : 0); at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "1 time-out", "77,685 commands".
std::string count(std::int64_t n, const char *one, const char *many) {
    return grouped(n) + " " + (n == 1 ? one : many);
}

}  // namespace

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

// Why the newest time-out fails the camera: more time-outs per 1,000 of the commands sent so
// far than the rules allow, or more than they allow in the last 1,000 commands in a row.
std::string Tally::timeoutFails() {
    if (rules_.maxTimeoutsPerThousand < 0) return {};
    const std::int64_t allowed = rules_.maxTimeoutsPerThousand;
    const std::int64_t timeouts = state_.counters.timeouts, sent = state_.counters.sent;
    auto &recent = state_.recentTimeouts;
    recent.push_back(sent);
    if (recent.size() > static_cast<std::size_t>(allowed) + 1) recent.erase(recent.begin());
    const std::string limit =
        "more than the " + grouped(allowed) + " per 1,000 commands the rules allow";
    if (timeouts * kTimeoutWindow > allowed * sent)
        return count(timeouts, "time-out", "time-outs") + " in " +
               count(sent, "command", "commands") + " sent, " + limit;
    if (recent.size() == static_cast<std::size_t>(allowed) + 1 &&
        recent.back() - recent.front() < kTimeoutWindow)
        return count(allowed + 1, "time-out", "time-outs") + " within " +
               count(recent.back() - recent.front() + 1, "command", "commands") + " in a row, " +
               limit;
    return {};
}

void Tally::timedOut(std::int64_t nowUs, std::string record) {
    ++state_.counters.timeouts;
    const std::string why = timeoutFails();
    failure(nowUs, FailureKind::Timeout, std::move(record), !why.empty(), why);
    checkAcknowledged(nowUs, false);
}

// A camera that acknowledged nothing fails whatever the rules: at the end of the run, or
// while it goes on once its first kUnacknowledgedToFail commands all went unacknowledged
// (a slow first command alone does not fail a camera that answers afterwards).
void Tally::checkAcknowledged(std::int64_t nowUs, bool runEnded) {
    const Counters &n = state_.counters;
    if (state_.failed || n.ackInTime > 0 || n.sent == 0) return;
    std::int64_t errors = 0;
    for (const auto &[code, times] : n.errorsByCode)
        errors += times;
    const std::int64_t unanswered = n.timeouts + errors + n.wrongAddress;
    if (!runEnded && unanswered < kUnacknowledgedToFail) return;
    failOutright(nowUs, FailureKind::NoAcknowledge,
                 "not one command acknowledged in time: " + count(n.sent, "sent", "sent") + ", " +
                     count(n.timeouts, "time-out", "time-outs") + ", " +
                     count(errors, "error reply", "error replies") + ", " +
                     count(n.wrongAddress, "reply", "replies") + " from another address");
}

void Tally::failOutright(std::int64_t nowUs, FailureKind kind, std::string reason) {
    failure(nowUs, kind, std::move(reason), true);
}

void Tally::unidentified(std::int64_t nowUs) {
    failOutright(nowUs, FailureKind::NoIdentity,
                 "did not answer its version and camera-ID inquiries");
}

void Tally::runEnded(std::int64_t nowUs) {
    checkAcknowledged(nowUs, true);
}

void Tally::errorReply(std::int64_t nowUs, int code, std::string record) {
    ++state_.counters.errorsByCode[code];
    failure(nowUs, FailureKind::ErrorReply, std::move(record), rules_.failOnFirstError);
    checkAcknowledged(nowUs, false);
}

void Tally::wrongAddress(std::int64_t nowUs, std::string record) {
    ++state_.counters.wrongAddress;
    failure(nowUs, FailureKind::WrongAddress, std::move(record), rules_.failOnWrongAddress);
    checkAcknowledged(nowUs, false);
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

void Tally::failure(std::int64_t nowUs, FailureKind kind, std::string record, bool fails,
                    const std::string &why) {
    atMinute(nowUs);
    ++state_.recent.back().failures;
    minuteDirty_ = true;
    ++state_.failureCount;
    Failure entry{nowUs, kind, std::move(record)};
    if (fails && !state_.failed) {
        state_.failed = true;
        state_.firstFailure = entry;
        if (!why.empty()) state_.firstFailure->record = why + "; " + entry.record;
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
