#include "chain_test_util.h"

#include <cstdio>
#include <sstream>

namespace sim::test {

std::vector<std::uint8_t> hex(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::uint8_t> bytes;
    std::string token;
    while (in >> token) bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

std::string toHex(const std::vector<std::uint8_t> &bytes) {
    std::string out;
    char buffer[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

std::vector<Timed> drain(Chain &chain, TimeMs untilMs) {
    std::vector<Timed> replies;
    std::vector<std::uint8_t> partial;
    TimeMs partialStart = 0;
    for (auto next = chain.nextEventTime(); next && *next <= untilMs;
         next = chain.nextEventTime()) {
        for (const Emission &emission : chain.poll(*next)) {
            if (partial.empty()) partialStart = emission.timeMs;
            partial.insert(partial.end(), emission.bytes.begin(), emission.bytes.end());
            if (partial.back() != 0xFF) continue;
            replies.push_back({partialStart, toHex(partial)});
            partial.clear();
        }
    }
    return replies;
}

std::vector<Timed> exchange(Chain &chain, const std::string &message, TimeMs nowMs) {
    chain.receive(hex(message), nowMs);
    return drain(chain);
}

std::vector<Timed> run(Chain &chain, const std::vector<Input> &inputs) {
    std::vector<Timed> replies;
    for (const Input &input : inputs) {
        const auto before = drain(chain, input.timeMs);
        replies.insert(replies.end(), before.begin(), before.end());
        chain.receive(hex(input.bytes), input.timeMs);
    }
    const auto rest = drain(chain);
    replies.insert(replies.end(), rest.begin(), rest.end());
    return replies;
}

}  // namespace sim::test
