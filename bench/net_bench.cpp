// Cameras on the network, against the simulator on 127.0.0.1 (its own thread): the round
// trip of one inquiry through the station's exchange over udp: and tcp: (and the serial
// pseudo-terminal beside them), and what 16 network cameras asked 10 times a second each
// cost the thread that drives their links.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/core_main.h"
#include "platform/transport.h"
#include "sim/net/net_driver.h"
#include "sim/pty/pty_driver.h"
#include "station/line_session.h"

namespace {

using Clock = std::chrono::steady_clock;
// The bytes 04 00 ask for the power state and FF ends the message. The five-camera-byte frame is
// sent unchanged on each link, because the address in 81 counts within one link.
const std::uint8_t kPowerInquiry[] = {0x81, 0x09, 0x04, 0x00, 0xFF};

// Counts only the CPU time of the calling thread, so the simulator's own thread stays out of it. A
// difference means something only when both readings come from the same thread.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Opens the device once, then times one exchange per iteration, so the cost of opening is in no
// sample. The session is local and closes on return, while the caller's driver still exists.
void roundTrips(benchmark::State &state, const std::string &device) {
    station::LineSession line(platform::makeTransport(device));
    std::string error;
    platform::LineSettings settings;
    settings.device = device;
    if (!line.open(settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto started = Clock::now();
        const station::Exchanged done = line.exchange(kPowerInquiry, 1000);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
        // The library takes manual time in seconds, while the samples stay in microseconds: 250 us
        // is passed as 0.00025.
        state.SetIterationTime(us / 1e6);
        if (done.outcome != station::Outcome::Answered) {
            state.SkipWithError("the inquiry was not answered");
            break;
        }
        samples.push_back(us);
    }
    // If the first inquiry fails there are no samples, and the indexing below would read past an
    // empty vector.
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    // Integer arithmetic keeps the index below the size: 2000 samples give index 1980, which
    // leaves 19 slower ones, and a single sample gives index 0.
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}

void BM_RoundTripUdp(benchmark::State &state) {
    sim::NetDriver driver(sim::ChainConfig{}, sim::NetConfig{.kind = sim::NetKind::Udp});
    driver.start();
    roundTrips(state, driver.deviceNames().front());
}
BENCHMARK(BM_RoundTripUdp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_RoundTripTcp(benchmark::State &state) {
    sim::NetDriver driver(sim::ChainConfig{}, sim::NetConfig{.kind = sim::NetKind::Tcp});
    driver.start();
    roundTrips(state, driver.deviceNames().front());
}
BENCHMARK(BM_RoundTripTcp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_RoundTripPty(benchmark::State &state) {
    sim::PtyDriver driver(sim::ChainConfig{});
    driver.start();
    roundTrips(state, driver.devicePath());
}
BENCHMARK(BM_RoundTripPty)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// 16 cameras, each on its own UDP link, each asked the power inquiry every 100 ms for
// 5 s; the CPU time of the thread that drives the links over the wall time.
void BM_SixteenUdpCamerasCpu(benchmark::State &state) {
    constexpr int kCameras = 16;
    sim::NetDriver driver(sim::ChainConfig{.cameras = kCameras},
                          sim::NetConfig{.kind = sim::NetKind::Udp});
    driver.start();
    std::vector<std::unique_ptr<platform::Transport>> links;
    long answers = 0;
    for (const std::string &name : driver.deviceNames()) {
        auto link = platform::makeTransport(name);
        // The callback keeps a plain pointer because ownership moves into the vector below; the
        // object itself stays where it is, even when the vector grows.
        platform::Transport *raw = link.get();
        link->onReadyRead = [raw, &answers] {
            char buffer[64];
            // Adds one for each read that returned bytes, so two replies taken in one read count
            // once.
            answers += raw->read(buffer, sizeof buffer) > 0;
        };
        platform::LineSettings settings;
        settings.device = name;
        if (!link->open(settings)) {
            state.SkipWithError(link->errorText().c_str());
            return;
        }
        links.push_back(std::move(link));
    }
    for (auto _ : state) {
        answers = 0;
        QTimer ask;
        // The first round goes out after 100 ms, not at once, so 5 s hold about 50 rounds, or some
        // 800 inquiries over 16 links.
        QObject::connect(&ask, &QTimer::timeout, [&] {
            for (auto &link : links)
                link->write(reinterpret_cast<const char *>(kPowerInquiry), 5, 100);
        });
        ask.start(100);
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        // The timers fire only while the loop runs, so this one must be armed before exec, which
        // would otherwise not return.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = threadCpuSeconds() - cpuBefore;
        state.SetIterationTime(static_cast<double>(wall.elapsed()) / 1000);
        // Percent of one core: 0.05 s of CPU over 5 s of wall time gives 1.
        state.counters["cpu_percent"] = 100.0 * cpu / (static_cast<double>(wall.elapsed()) / 1000);
        state.counters["answers"] = static_cast<double>(answers);
    }
}
// One iteration already lasts 5 s, and each further one would overwrite the counters.
BENCHMARK(BM_SixteenUdpCamerasCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QUELVANE_CORE_BENCHMARK_MAIN()
