// Camera-chain simulator: engine throughput in virtual time, pseudo-terminal reply
// latency, and the driver's CPU cost under a 115200-baud stream of messages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

#include "sim/engine/chain.h"
#include "sim/pty/pty_driver.h"
#include "visca/header.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// One byte costs 10 bit times on the line, so 115200 / 10 = 11520 bytes a second.
constexpr double kBaudBytesPerSecond = 11520.0;  // 115200 baud, 10 bits a byte

// A mix of commands and inquiries spread over the cameras, as a test station sends them.
std::vector<Bytes> messageMix(int cameras) {
    // Each camera adds 31 bytes in five messages (6, 5, 9, 5 and 6), so seven cameras make a round
    // of 35 messages and 217 bytes that callers cycle through by index.
    std::vector<Bytes> mix;
    for (int camera = 1; camera <= cameras; ++camera) {
        const auto header = visca::commandHeader(camera);
        mix.push_back({header, 0x01, 0x04, 0x07, 0x02, 0xFF});
        mix.push_back({header, 0x09, 0x04, 0x47, 0xFF});
        mix.push_back({header, 0x01, 0x04, 0x47, 0x01, 0x02, 0x03, 0x04, 0xFF});
        mix.push_back({header, 0x09, 0x06, 0x12, 0xFF});
        mix.push_back({header, 0x09, 0x04, 0x24, 0x10, 0xFF});
    }
    return mix;
}

// Raw mode keeps the terminal layer from echoing, translating or line-buffering the binary
// messages. O_NONBLOCK makes a read with nothing waiting return at once, which the draining loop
// of BM_PtyCpuAtFullBaud depends on; O_NOCTTY keeps the device from becoming the process's
// controlling terminal. The caller closes the descriptor.
int openClient(const std::string &path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    cfsetspeed(&settings, B115200);
    tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

// Reads until `count` bytes arrived; returns the time the first `mark` bytes were complete.
Clock::time_point readUntil(int fd, std::size_t count, std::size_t mark) {
    std::size_t got = 0;
    // The default time point doubles as "mark not reached yet", so it is also what comes back when
    // the replies stop before `mark` bytes.
    Clock::time_point markTime{};
    std::uint8_t buffer[64];
    while (got < count) {
        pollfd pfd{fd, POLLIN, 0};
        // The 1000 ms limit covers each silence, not the whole call: it starts afresh after every
        // read.
        if (poll(&pfd, 1, 1000) <= 0) break;
        // Asks for no more than is still missing, so bytes beyond `count` stay in the terminal for
        // the next call.
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got));
        if (n <= 0) continue;
        got += static_cast<std::size_t>(n);
        if (got >= mark && markTime == Clock::time_point{}) markTime = Clock::now();
    }
    return markTime;
}

// Counts the calling thread only, and not the time it sleeps, so it must be called on the thread
// being measured.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// (a) Messages per second through a 7-camera chain in virtual time.
void BM_EngineThroughput(benchmark::State &state) {
    sim::ChainConfig config;
    config.cameras = 7;
    config.ackDelayMs = 5;
    config.completionMs = 2;
    sim::Chain chain(config);
    const auto mix = messageMix(config.cameras);
    std::vector<sim::Emission> out;
    // Virtual time: the loop never waits for the delays, it only moves `now` on. A reply due 5 ms
    // after its message falls due ten iterations later.
    sim::TimeMs now = 0;
    std::size_t index = 0;
    for (auto _ : state) {
        chain.receive(mix[index], now);
        chain.poll(now, out);
        benchmark::DoNotOptimize(out.data());
        // clear() keeps the vector's capacity, so later iterations need not allocate it again.
        out.clear();
        index = (index + 1) % mix.size();
        // Half a virtual millisecond a message: a round of 35 messages spans 17.5 ms.
        now += 0.5;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineThroughput);

// (b) From writing a command to reading its acknowledge over the pseudo-terminal.
void BM_PtyAckLatency(benchmark::State &state) {
    sim::ChainConfig config;
    config.ackDelayMs = static_cast<double>(state.range(0));
    // With no completion delay the second reply is due along with the acknowledge, so waiting for
    // it adds little to an iteration.
    config.completionMs = 0;
    sim::PtyDriver driver(config);
    driver.start();
    const int fd = openClient(driver.devicePath());
    const Bytes command{0x81, 0x01, 0x04, 0x07, 0x02, 0xFF};
    std::vector<double> samples;
    for (auto _ : state) {
        const auto sent = Clock::now();
        if (write(fd, command.data(), command.size()) != 6) state.SkipWithError("write failed");
        // The clock is read at the third byte, the end of the acknowledge. The completion is read
        // as well, or its bytes would be taken for the next iteration's acknowledge.
        const auto acked = readUntil(fd, 6, 3);  // 90 41 FF then 90 51 FF
        const double ms = std::chrono::duration<double, std::milli>(acked - sent).count();
        // Manual time is given in seconds. It ends at the acknowledge, so the wait for the
        // completion stays out of the result.
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    close(fd);
    // The counters below pick by position and need sorted samples: of 200, the median is index
    // 100, the 99th percentile index 198 and the worst index 199.
    std::sort(samples.begin(), samples.end());
    double total = 0;
    for (double ms : samples)
        total += ms;
    const double mean = total / static_cast<double>(samples.size());
    state.counters["mean_ms"] = mean;
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
    state.counters["worst_ms"] = samples.back();
    // What the driver, the terminal and scheduling add to the configured delay: a mean of 5.3 ms
    // at a 5 ms delay leaves 0.3 ms.
    state.counters["mean_excess_ms"] = mean - config.ackDelayMs;
}
BENCHMARK(BM_PtyAckLatency)
    ->Arg(0)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// (c) CPU of the serving thread with 7 cameras while a client writes 11,520 bytes/s.
void BM_PtyCpuAtFullBaud(benchmark::State &state) {
    sim::ChainConfig config;
    config.cameras = 7;
    config.ackDelayMs = 5;
    config.completionMs = 2;
    sim::PtyDriver driver(config);
    const auto mix = messageMix(config.cameras);
    const double seconds = 3.0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        double cpu = 0;
        long pumps = 0;
        // The driver is pumped from a thread of the benchmark's own, without start(), so that
        // threadCpuSeconds() can read that thread's clock from inside it.
        std::thread server([&] {
            const double start = threadCpuSeconds();
            for (; !done; ++pumps)
                driver.pump(100);
            cpu = threadCpuSeconds() - start;
        });
        const int fd = openClient(driver.devicePath());
        const auto begin = Clock::now();
        double sentBytes = 0;
        std::size_t index = 0;
        std::size_t replyBytes = 0;
        std::uint8_t buffer[4096];
        for (auto now = begin; now - begin < std::chrono::duration<double>(seconds);
             now = Clock::now()) {
            // The budget follows from the time elapsed since the start, so a sleep that overruns
            // is made up for in the next pass and the average rate holds.
            const double budget =
                std::chrono::duration<double>(now - begin).count() * kBaudBytesPerSecond;
            // Sends whole messages while they fit. After 2 ms the budget is 23.04 bytes: messages
            // of 6, 5 and 9 bytes go out (20), and the next 5 would make 25, so they wait for a
            // later pass.
            while (sentBytes + static_cast<double>(mix[index].size()) <= budget) {
                // A failed write adds nothing to sentBytes, so its share of the budget stays open
                // for the next message.
                if (write(fd, mix[index].data(), mix[index].size()) > 0)
                    sentBytes += static_cast<double>(mix[index].size());
                index = (index + 1) % mix.size();
            }
            // Empties the terminal of replies on every pass, so they don't pile up unread while
            // the client writes; the read that finds nothing ends the loop.
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                replyBytes += static_cast<std::size_t>(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        done = true;
        // `cpu` and `pumps` are plain variables written by the server thread; they may be read
        // only after this join.
        server.join();
        close(fd);
        state.SetIterationTime(wall);
        // CPU seconds over wall seconds: 0.03 s of CPU in a 3 s run is 1 percent.
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(pumps) / wall;
        // At least one pump is assumed, to keep the division defined.
        state.counters["us_per_wakeup"] = 1e6 * cpu / static_cast<double>(std::max(pumps, 1L));
        state.counters["sent_bytes_per_s"] = sentBytes / wall;
        state.counters["reply_bytes_per_s"] = static_cast<double>(replyBytes) / wall;
    }
}
// One iteration already streams for three seconds, so it isn't repeated.
BENCHMARK(BM_PtyCpuAtFullBaud)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
