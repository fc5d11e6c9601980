// The feed's tap alone: a busy chain's replies, in reads of 512 bytes and one reply per read,
// framed, decoded and published, with no subscriber and with one that copies what a traffic
// view keeps of a record (time, kind, camera, bytes, text).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "feed/tap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Stream {
    Bytes bytes;
    std::vector<std::size_t> replyEnds;
    std::size_t messages = 0;
};

// The mix of bench/receiver_bench.cpp: acknowledges, completions, answers, errors,
// address-set replies, other cameras' replies and noise.
const Stream &stream() {
    static const Stream kStream = [] {
        // clang-format off
        const std::vector<Bytes> replies = {
            {0x90, 0x41, 0xFF}, {0x90, 0x51, 0xFF},
            {0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF},
            {0x90, 0x60, 0x02, 0xFF}, {0x90, 0x61, 0x41, 0xFF},
            {0x88, 0x30, 0x02, 0xFF}, {0xA0, 0x41, 0xFF}, {0xB0, 0x51, 0xFF},
            {0x90, 0x50, 0x02, 0xFF}, {0x11, 0x22, 0x33, 0x44, 0x55},
        };
        // clang-format on
        Stream s;
        for (std::size_t i = 0; s.bytes.size() < (10u << 20); ++i) {
            const Bytes &r = replies[(i * 7) % replies.size()];
            s.bytes.insert(s.bytes.end(), r.begin(), r.end());
            s.replyEnds.push_back(s.bytes.size());
            s.messages += r.back() == 0xFF;
        }
        return s;
    }();
    return kStream;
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
    std::int64_t time = 0;
    for (auto _ : state)
        deliver(tap, time);
    benchmark::DoNotOptimize(kept);
    state.counters["time/message"] =
        benchmark::Counter(static_cast<double>(state.iterations() * stream().messages),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void reads512(feed::Tap &tap, std::int64_t &time) {
    const Bytes &b = stream().bytes;
    for (std::size_t at = 0; at < b.size(); at += 512)
        tap.received(1, std::span(b).subspan(at, std::min<std::size_t>(512, b.size() - at)),
                     ++time);
}

void replyPerRead(feed::Tap &tap, std::int64_t &time) {
    const Bytes &b = stream().bytes;
    std::size_t from = 0;
    for (std::size_t end : stream().replyEnds) {
        tap.received(1, std::span(b).subspan(from, end - from), ++time);
        from = end;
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
