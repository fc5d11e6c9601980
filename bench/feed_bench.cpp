// The feed's tap alone, without window or log: a busy chain's exchanges (commands with their
// acknowledges and completions, inquiries with their answers, errors, another camera, line
// noise) written and read, the replies in reads of 512 bytes or one reply per read; every
// message framed, decoded and published, with no subscriber and with one that copies what a
// traffic view keeps of a record (time, kind, camera, bytes, text).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "feed/tap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes hex(const char *text) {
    Bytes out;
    for (char *end = nullptr;; text = end) {
        const unsigned long byte = std::strtoul(text, &end, 16);
        if (end == text) return out;
        out.push_back(static_cast<std::uint8_t>(byte));
    }
}

struct Exchange {
    const char *sent;                   // what the program writes ("" for none)
    std::vector<const char *> replies;  // what comes back, one reply each
};

// clang-format off
const std::vector<Exchange> kExchanges = {
    {"81 01 04 07 02 FF",          {"90 41 FF", "90 51 FF"}},
    {"81 09 04 00 FF",             {"90 50 02 FF"}},
    {"81 09 04 47 FF",             {"90 50 01 02 03 04 FF"}},
    {"82 01 06 01 05 05 03 01 FF", {"A0 41 FF", "A0 51 FF"}},
    {"81 01 04 99 FF",             {"90 60 02 FF"}},
    {"88 30 01 FF",                {"88 30 03 FF"}},
    {"",                           {"11 22 33"}},
};
// clang-format on

struct Traffic {
    std::vector<Bytes> writes;           // each write, in order
    std::vector<std::vector<Bytes>> in;  // the replies after each write
    std::size_t messages = 0;
};

const Traffic &traffic() {
    static const Traffic kTraffic = [] {
        Traffic t;
        std::size_t replyBytes = 0;
        for (std::size_t i = 0; replyBytes < (4u << 20); ++i) {
            const Exchange &e = kExchanges[i % kExchanges.size()];
            t.writes.push_back(hex(e.sent));
            t.messages += t.writes.back().empty() ? 0 : 1;
            t.in.emplace_back();
            for (const char *reply : e.replies) {
                t.in.back().push_back(hex(reply));
                replyBytes += t.in.back().back().size();
                t.messages += t.in.back().back().back() == 0xFF ? 1 : 0;
            }
        }
        return t;
    }();
    return kTraffic;
}

struct Kept {
    std::int64_t timeUs;
    feed::Kind kind;
    int camera;
    std::uint8_t bytes[16];
    std::string text;
};

template <typename Deliver>
void run(benchmark::State &state, bool subscribed, Deliver deliver) {
    feed::Feed feed;
    feed::Lines lines;
    feed::Tap tap(feed, lines);
    Kept kept{};
    if (subscribed) {
        feed.subscribe([&](const feed::Record &r) {
            kept.timeUs = r.timeUs;
            kept.kind = r.kind;
            kept.camera = r.camera;
            std::copy(r.bytes.begin(), r.bytes.end(), kept.bytes);
            kept.text.assign(r.decoded);
        });
    }
    traffic();  // built before the clock runs
    std::int64_t time = 0;
    for (auto _ : state)
        deliver(tap, time);
    benchmark::DoNotOptimize(kept);
    state.counters["time/message"] =
        benchmark::Counter(static_cast<double>(state.iterations() * traffic().messages),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each write as it comes; the replies gathered and read 512 bytes at a time (on a busy line
// more inquiries wait than the tap keeps per camera, so some answers find nothing asked).
void reads512(feed::Tap &tap, std::int64_t &time) {
    const Traffic &t = traffic();
    Bytes waiting;
    for (std::size_t i = 0; i < t.writes.size(); ++i) {
        tap.sent(1, t.writes[i], ++time);
        for (const Bytes &reply : t.in[i])
            waiting.insert(waiting.end(), reply.begin(), reply.end());
        if (waiting.size() < 512) continue;
        tap.received(1, waiting, ++time);
        waiting.clear();
    }
    tap.received(1, waiting, ++time);
}

// Each write and then its replies, one read each.
void replyPerRead(feed::Tap &tap, std::int64_t &time) {
    const Traffic &t = traffic();
    for (std::size_t i = 0; i < t.writes.size(); ++i) {
        tap.sent(1, t.writes[i], ++time);
        for (const Bytes &reply : t.in[i])
            tap.received(1, reply, ++time);
    }
}

void BM_Tap512ByteReads(benchmark::State &state) {
    run(state, state.range(0) != 0, reads512);
}
void BM_TapOneReplyPerRead(benchmark::State &state) {
    run(state, state.range(0) != 0, replyPerRead);
}
BENCHMARK(BM_Tap512ByteReads)->ArgName("subscriber")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapOneReplyPerRead)
    ->ArgName("subscriber")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
