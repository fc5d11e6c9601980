// Helpers for driving a Chain in virtual time from hex text.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/engine/chain.h"

namespace sim::test {

// "81 01 04 00 02 FF" -> bytes.
std::vector<std::uint8_t> hex(const std::string &text);
// bytes -> "81 01 04 00 02 FF".
std::string toHex(const std::vector<std::uint8_t> &bytes);

struct Timed {
    TimeMs timeMs;
    std::string bytes;  // hex text of one whole reply
    bool operator==(const Timed &) const = default;
};

void PrintTo(const Timed &timed, std::ostream *os);

// Every write the chain makes up to untilMs.
std::vector<Emission> drainWrites(Chain &chain, TimeMs untilMs);

// Writes joined into whole replies (up to FF), each at the time of its first byte.
std::vector<Timed> join(const std::vector<Emission> &writes);

// Runs the chain until nothing more is due (or untilMs), joining split writes into
// whole replies at the time of their first byte.
std::vector<Timed> drain(Chain &chain, TimeMs untilMs = 1e9);

// Sends one message at nowMs and drains everything it causes.
std::vector<Timed> exchange(Chain &chain, const std::string &message, TimeMs nowMs);

struct Input {
    TimeMs timeMs;
    std::string bytes;  // hex text, any number of messages or parts of one
};

// Feeds the inputs in time order, running the chain between them, then drains it.
std::vector<Timed> run(Chain &chain, const std::vector<Input> &inputs);

}  // namespace sim::test
