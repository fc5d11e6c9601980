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
    // The stored minute under way goes on; its latencies are known only by median and max.
    if (state_.minutes.empty()) return;
    const Minute &open = state_.minutes.back();
    if (open.maxUs > 0) minuteAck_.add(open.medianUs), minuteAck_.add(open.maxUs);
    if (open.completionMaxUs > 0)
        minuteCompletion_.add(open.completionMedianUs), minuteCompletion_.add(open.completionMaxUs);
}

// Closes the minute under way when `nowUs` is past it and opens the one `nowUs` falls in.
void Tally::atMinute(std::int64_t nowUs) {
    auto &minutes = state_.minutes;
    if (!minutes.empty() && nowUs < minutes.back().startUs + kMinuteUs) return;
    refreshOpenMinute();
    minuteAck_.clear();
    minuteCompletion_.clear();
    const std::int64_t start = nowUs - nowUs % kMinuteUs;
    minutes.push_back(Minute{start, 0, 0, 0});
}

void Tally::refreshOpenMinute() const {
    if (!minuteDirty_ || state_.minutes.empty()) return;
    Minute &minute = state_.minutes.back();
    minute.medianUs = minuteAck_.percentileUs(0.5);
    minute.maxUs = minuteAck_.maxUs();
    minute.completionMedianUs = minuteCompletion_.percentileUs(0.5);
    minute.completionMaxUs = minuteCompletion_.maxUs();
    minuteDirty_ = false;
}

void Tally::sent(std::int64_t nowUs) {
    atMinute(nowUs);
    ++state_.counters.sent;
    ++state_.minutes.back().sent;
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
    ++state_.minutes.back().failures;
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

const Tally::State &Tally::state() const {
    refreshOpenMinute();
    return state_;
}

}  // namespace results
