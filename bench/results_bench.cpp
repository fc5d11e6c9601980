// What recording costs on the receive path: a camera's tally counting a message and its
// replies (acknowledge and completion latencies into histograms, the minute's point kept up
// to date), a failure with its record, and the readings the live table takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "results/tally.h"

namespace {

constexpr std::int64_t kMessageGapUs = 50'000;  // a busy run-in: 20 commands a second

results::Tally makeTally() {
    return results::Tally({"/dev/ttyUSB0", 1, "", ""}, results::VerdictRules{});
}

// One command's whole account: sent, acknowledged, completed (three events).
void BM_CommandSentAcknowledgedCompleted(benchmark::State &state) {
    results::Tally tally = makeTally();
    std::int64_t now = 0;
    for (auto _ : state) {
        tally.sent(now);
        tally.acknowledged(now + 3'000, 3'000 + (now >> 10) % 900);
        tally.completed(now + 40'000, 40'000 + (now >> 8) % 9'000);
        now += kMessageGapUs;
    }
    benchmark::DoNotOptimize(tally.counters().sent);
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_CommandSentAcknowledgedCompleted);

// A failure with its record, past the kept ones (the common case of a failing camera).
void BM_TimeoutWithRecord(benchmark::State &state) {
    results::VerdictRules rules;
    rules.maxTimeoutsPerThousand = 10;
    results::Tally tally({"/dev/ttyUSB0", 1, "", ""}, rules);
    std::int64_t now = 0;
    for (auto _ : state) {
        tally.sent(now);
        tally.timedOut(now + 200'000, "sent 81 01 04 07 02 FF; no acknowledge in 200 ms");
        now += kMessageGapUs;
    }
    benchmark::DoNotOptimize(tally.failureCount());
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TimeoutWithRecord);

// What the live table reads of a 72-hour tally: median, p99 and the minute under way.
void BM_ReadForTheTable(benchmark::State &state) {
    results::Tally tally = makeTally();
    for (std::int64_t now = 0; now < 72LL * 3600 * 1'000'000; now += kMessageGapUs * 20) {
        tally.sent(now);
        tally.acknowledged(now + 3'000, 3'000 + (now >> 10) % 900);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tally.ackLatency().percentileUs(0.5));
        benchmark::DoNotOptimize(tally.ackLatency().percentileUs(0.99));
        benchmark::DoNotOptimize(tally.minutes().back().medianUs);
    }
}
BENCHMARK(BM_ReadForTheTable);

}  // namespace

BENCHMARK_MAIN();
