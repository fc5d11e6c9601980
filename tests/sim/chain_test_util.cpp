/*
 * Converts between hex text and bytes and steps a Chain from one due event to the next, so tests
 * cover seconds of virtual time without sleeping. Raw writes are gathered first and then joined
 * into whole replies, and drain, exchange and run are built from those two steps. Callers must
 * supply inputs in ascending time.
 */
#include "chain_test_util.h"

#include <cstdio>
#include <sstream>

namespace sim::test {

// Splits on white space. A token that does not start as a hex number makes stoul throw, and a
// value above FF is cut to its low byte.
std::vector<std::uint8_t> hex(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::uint8_t> bytes;
    std::string token;
    while (in >> token)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

std::string toHex(const std::vector<std::uint8_t> &bytes) {
    std::string out;
    // Two digits and the terminating zero need three of these.
    char buffer[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

void PrintTo(const Timed &timed, std::ostream *os) {
    *os << "{" << timed.timeMs << ", " << timed.bytes << "}";
}

std::vector<Emission> drainWrites(Chain &chain, TimeMs untilMs) {
    std::vector<Emission> writes;
    // The next event is looked up again after each poll, and one due exactly at untilMs is still
    // included.
    for (auto next = chain.nextEventTime(); next && *next <= untilMs;
         next = chain.nextEventTime()) {
        chain.poll(*next, writes);
    }
    return writes;
}

std::vector<Timed> join(const std::vector<Emission> &writes) {
    std::vector<Timed> replies;
    std::vector<std::uint8_t> partial;
    TimeMs partialStart = 0;
    for (const Emission &emission : writes) {
        if (partial.empty()) partialStart = emission.timeMs;
        partial.insert(partial.end(), emission.bytes.begin(), emission.bytes.end());
        // Without FF the reply is unfinished and continues in the next write; bytes still
        // unfinished at the end of the list are dropped.
        if (partial.back() != 0xFF) continue;
        replies.push_back({partialStart, toHex(partial)});
        partial.clear();
    }
    return replies;
}

std::vector<Timed> drain(Chain &chain, TimeMs untilMs) {
    return join(drainWrites(chain, untilMs));
}

std::vector<Timed> exchange(Chain &chain, const std::string &message, TimeMs nowMs) {
    chain.receive(hex(message), nowMs);
    return drain(chain);
}

std::vector<Timed> run(Chain &chain, const std::vector<Input> &inputs) {
    std::vector<Emission> writes;
    for (const Input &input : inputs) {
        // Events due at the very time of an input are written before it is received.
        const auto before = drainWrites(chain, input.timeMs);
        writes.insert(writes.end(), before.begin(), before.end());
        chain.receive(hex(input.bytes), input.timeMs);
    }
    const auto rest = drainWrites(chain, 1e9);
    writes.insert(writes.end(), rest.begin(), rest.end());
    // Joined once at the end, because a split reply can straddle an input: the four bytes starting
    // at 0 are still going out when the next message arrives at 1.
    return join(writes);
}

}  // namespace sim::test
