#include <sstream>

#include "results/store_connection.h"

namespace results {

namespace {

// clang-format off
struct RuleField { const char *key; bool VerdictRules::*flag; };
constexpr RuleField kRuleFlags[] = {
    {"first-error",      &VerdictRules::failOnFirstError},
    {"wrong-address",    &VerdictRules::failOnWrongAddress},
    {"unconfirmed-move", &VerdictRules::failOnUnconfirmedMove},
    {"missing-ack",      &VerdictRules::failOnMissingAck},
    {"garbage",          &VerdictRules::failOnGarbage},
};
struct StateName { RunState state; const char *name; };
constexpr StateName kStateNames[] = {
    {RunState::Running,     "running"},
    {RunState::Paused,      "paused"},
    {RunState::Finished,    "finished"},
    {RunState::Stopped,     "stopped"},
    {RunState::Interrupted, "interrupted"},
};
// clang-format on

constexpr const char *kTimeoutsKey = "timeouts";

}  // namespace

// clang-format off
const CounterColumn kCounterColumns[9] = {
    {"sent",              &Counters::sent},
    {"ack_in_time",       &Counters::ackInTime},
    {"completed",         &Counters::completed},
    {"timeouts",          &Counters::timeouts},
    {"wrong_address",     &Counters::wrongAddress},
    {"missing_ack",       &Counters::missingAck},
    {"garbage",           &Counters::garbage},
    {"moves_confirmed",   &Counters::movesConfirmed},
    {"moves_unconfirmed", &Counters::movesUnconfirmed},
};
// clang-format on

const char *runStateName(RunState state) {
    for (const auto &row : kStateNames) {
        if (row.state == state) return row.name;
    }
    return "unknown";
}

std::optional<RunState> runStateFromName(const std::string &name) {
    for (const auto &row : kStateNames) {
        if (name == row.name) return row.state;
    }
    return std::nullopt;
}

// "first-error=1 wrong-address=0 ... timeouts=5": every rule by name, so a store read by a
// later version that knows more rules keeps their defaults.
std::string encodeRules(const VerdictRules &rules) {
    std::ostringstream out;
    for (const auto &field : kRuleFlags)
        out << field.key << '=' << (rules.*field.flag ? 1 : 0) << ' ';
    out << kTimeoutsKey << '=' << rules.maxTimeoutsPerThousand;
    return out.str();
}

VerdictRules decodeRules(const std::string &text) {
    VerdictRules rules;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = pair.substr(0, equals);
        const int value = std::atoi(pair.c_str() + equals + 1);
        if (key == kTimeoutsKey) rules.maxTimeoutsPerThousand = value;
        for (const auto &field : kRuleFlags) {
            if (key == field.key) rules.*field.flag = value != 0;
        }
    }
    return rules;
}

std::string encodeCodes(const std::map<int, std::int64_t> &codes) {
    std::ostringstream out;
    for (const auto &[code, count] : codes)
        out << code << ':' << count << ' ';
    return out.str();
}

std::map<int, std::int64_t> decodeCodes(const std::string &text) {
    std::map<int, std::int64_t> codes;
    std::istringstream in(text);
    int code = 0;
    char colon = 0;
    std::int64_t count = 0;
    while (in >> code >> colon >> count) {
        if (colon == ':') codes[code] = count;
    }
    return codes;
}

std::string encodeNumbers(const std::vector<std::int64_t> &numbers) {
    std::ostringstream out;
    for (const std::int64_t n : numbers)
        out << n << ' ';
    return out.str();
}

std::vector<std::int64_t> decodeNumbers(const std::string &text) {
    std::vector<std::int64_t> numbers;
    std::istringstream in(text);
    std::int64_t n = 0;
    while (in >> n)
        numbers.push_back(n);
    return numbers;
}

FailureKind failureKindFromName(const std::string &name) {
    for (int k = 0; k <= static_cast<int>(kLastFailureKind); ++k) {
        const auto kind = static_cast<FailureKind>(k);
        if (name == failureKindName(kind)) return kind;
    }
    return FailureKind::Garbage;
}

}  // namespace results
