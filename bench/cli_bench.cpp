// quelvane-cli: how soon after it is run its first frame reaches the line (the program
// started as a process against the simulated chain on a pseudo-terminal), and what asking a camera
// every inquiry costs beyond the camera's own answer times (the station's engine against the
// simulated chain on a pseudo-terminal, whose inquiries are answered at once).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/core_main.h"
#include "platform/transport.h"
#include "sim/pty/pty_driver.h"
#include "station/inquiry_run.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

void percentiles(benchmark::State &state, std::vector<double> samples, const char *unit) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters[std::string("p50_") + unit] = samples[samples.size() / 2];
    state.counters[std::string("max_") + unit] = samples.back();
}

// Starts quelvane-cli with `args`, its output to /dev/null; false when it could not start.
bool spawnCli(std::vector<std::string> args, pid_t &pid) {
    args.insert(args.begin(), QUELVANE_CLI_BINARY);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// From the moment the program is started to its first message received by the simulated
// chain serving the pseudo-terminal (the chain's trace notes the time on arrival).
void BM_CliFirstFrameAfterStart(benchmark::State &state) {
    sim::PtyDriver driver(sim::ChainConfig{});
    std::atomic<Clock::rep> arrived{0};
    driver.setTrace([&](const sim::TraceEvent &event) {
        if (!event.sent && arrived.load() == 0) arrived = Clock::now().time_since_epoch().count();
    });
    driver.start();
    std::vector<double> samples;
    for (auto _ : state) {
        arrived = 0;
        pid_t pid = 0;
        const auto started = Clock::now();
        const bool spawned =
            spawnCli({"send", "--port", driver.devicePath(), "81 09 04 00 FF"}, pid);
        int status = 0;
        if (spawned) waitpid(pid, &status, 0);  // it ends once the answer is in
        if (!spawned || arrived.load() == 0) {
            state.SkipWithError("quelvane-cli did not start or sent nothing");
            break;
        }
        const Clock::time_point first{Clock::duration{arrived.load()}};
        const double ms = std::chrono::duration<double, std::milli>(first - started).count();
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    percentiles(state, samples, "ms");
}
BENCHMARK(BM_CliFirstFrameAfterStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Every inquiry of the vocabulary, one at a time, each waiting for its answer.
void BM_InquireAllOfOneCamera(benchmark::State &state) {
    sim::PtyDriver driver(sim::ChainConfig{});
    driver.start();
    station::LineSession line(platform::makeSerialTransport());
    std::string error;
    platform::LineSettings settings;
    settings.device = driver.devicePath();
    if (!line.open(settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<const visca::InquiryRow *> rows = station::allInquiries();
    std::vector<double> perInquiry;
    for (auto _ : state) {
        const auto started = Clock::now();
        const auto results = station::askInquiries(line, 1, rows, 1000, {});
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        state.SetIterationTime(ms / 1000);
        if (results.size() != rows.size() ||
            std::any_of(results.begin(), results.end(),
                        [](const auto &r) { return r.outcome != station::Outcome::Answered; }))
            state.SkipWithError("an inquiry was not answered");
        perInquiry.push_back(ms / static_cast<double>(rows.size()));
    }
    state.counters["inquiries"] = static_cast<double>(rows.size());
    percentiles(state, perInquiry, "ms_per_inquiry");
}
BENCHMARK(BM_InquireAllOfOneCamera)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A 72-hour run-in of a chain of seven cameras on the virtual clock, the whole program run
// as a process: its wall time from start to exit, reports written.
void BM_CliRunInVirtual72HoursSevenCameras(benchmark::State &state) {
    const std::string junit = "/tmp/quelvane-cli-bench-runin.xml";
    for (auto _ : state) {
        pid_t pid = 0;
        const auto started = Clock::now();
        int status = 0;
        if (!spawnCli({"run-in", "--simulate", "7", "--virtual-time", "--duration", "72h",
                       "--junit", junit},
                      pid) ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the run-in did not pass");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(s);
        state.counters["wall_s"] = s;
    }
    std::remove(junit.c_str());
}
BENCHMARK(BM_CliRunInVirtual72HoursSevenCameras)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

QUELVANE_CORE_BENCHMARK_MAIN()
