// What recording costs on the receive path of the tests that send without waiting (the focus
// run-in, the iris sweep): a command queued as the feed records it, its acknowledge and its
// completion matched to it and told to the camera's tally (and, in a sweep, to its value's).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "burnin/queued_watch.h"

namespace {

constexpr std::int64_t kGapUs = 20'000;  // a write every 20 ms
constexpr std::array<std::uint8_t, 10> kWrite{0x81, 0x99, 0xAB, 0x00, 0x05,
                                              0x0C, 0x02, 0x00, 0x03, 0xFF};
constexpr std::array<std::uint8_t, 3> kAck{0x90, 0x41, 0xFF};
constexpr std::array<std::uint8_t, 3> kDone{0x90, 0x51, 0xFF};

feed::Record reply(feed::Kind kind, std::span<const std::uint8_t> bytes) {
    feed::Record r;
    r.direction = visca::Direction::FromCamera;
    r.camera = 1;
    r.kind = kind;
    r.socket = 1;
    r.bytes = bytes;
    return r;
}

void run(benchmark::State &state, bool steps) {
    std::vector<results::Tally> tallies{
        results::Tally({"/dev/ttyUSB0", 1, "", ""}, results::VerdictRules{})};
    burnin::QueuedWatch watch(tallies, 1'000'000);
    const feed::Record ack = reply(feed::Kind::Acknowledge, kAck);
    const feed::Record done = reply(feed::Kind::Completion, kDone);
    std::int64_t now = 0;
    for (auto _ : state) {
        if (steps) watch.setStep((now / kGapUs) % 8 * 0x100);
        watch.sent(1, kWrite, now);
        watch.received(ack, 0, now + 5'000);
        watch.received(done, 0, now + 15'000);
        now += kGapUs;
    }
    benchmark::DoNotOptimize(tallies[0].counters().sent);
    state.SetItemsProcessed(state.iterations() * 3);
}

void BM_FocusCommandSentAcknowledgedCompleted(benchmark::State &state) {
    run(state, false);
}
BENCHMARK(BM_FocusCommandSentAcknowledgedCompleted);

void BM_SweepWriteSentAcknowledgedCompleted(benchmark::State &state) {
    run(state, true);
}
BENCHMARK(BM_SweepWriteSentAcknowledgedCompleted);

}  // namespace

BENCHMARK_MAIN();
