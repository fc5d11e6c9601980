// The recorded run-in at factory scale in virtual time: 72 hours of 7 simulated cameras on
// the built-in chain, the described run-in writing every frame, wait and log line (the log
// file mirror on) while each camera's tally counts every command. Reported: the wall time
// of the whole run, the process's resident memory after the first simulated hour and at
// the end, what the tallies themselves hold, and the size of the results store the run was
// recorded into (SQLite, beside the log file). The second run clears the message log
// every simulated hour, as an operator's right click does, so that what is left of the
// growth is the recording's own.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_recording.h"
#include "burnin/virtual_chain.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"

namespace {

constexpr int kCameras = 7;
constexpr int kHours = 72;
constexpr std::int64_t kHourUs = 3'600'000'000LL;

double residentMB() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// What the tallies keep: counters, two latency histograms, kept failures, the plots' points
// and the newest minutes.
double talliesMB(const burnin::RunInRun &run) {
    double bytes = 0;
    for (const results::Tally &t : run.tallies()) {
        bytes += sizeof t + 2.0 * results::LatencyStats::kBucketCount * sizeof(std::int64_t);
        bytes += static_cast<double>((t.minutes().capacity() + t.recentMinutes().capacity()) *
                                     sizeof(results::Tally::Minute));
        for (const results::Failure &f : t.failures())
            bytes += sizeof f + f.record.capacity();
    }
    return bytes / 1e6;
}

void setUpApplication(const std::string &folder) {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "runin_virtual_bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
}

void runSeventyTwoHours(benchmark::State &state, bool clearLogHourly) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "runin_virtual_bench").string();
    setUpApplication(folder);
    for (auto _ : state) {
        sim::ChainConfig config;
        config.cameras = kCameras;
        burnin::VirtualChain chain(config, 1);
        SetCtrlAttribute(FindPanel(PANEL_RUNIN), RUNIN_TIMER, ATTR_ENABLED, 0);
        SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
        Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);  // log file mirror on
        burnin::RunSettings settings;
        settings.end.kind = burnin::EndCondition::Kind::Duration;
        settings.end.durationUs = kHours * kHourUs;
        std::string why;
        if (!burnin::startRunIn(settings, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        const burnin::RunInRun &run = *burnin::activeRun();
        const auto start = std::chrono::steady_clock::now();
        chain.runTicks([&] { return run.elapsedUs() >= kHourUs; });
        if (clearLogHourly) ResetTextBox(mainPanel, MAIN_LOG, "");
        const double firstHourMB = residentMB();
        for (std::int64_t hour = 2; burnin::activeRun() != nullptr; ++hour) {
            if (clearLogHourly) ResetTextBox(mainPanel, MAIN_LOG, "");
            chain.runTicks([&] {
                return burnin::activeRun() == nullptr || run.elapsedUs() >= hour * kHourUs;
            });
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const burnin::RunInRun &done = *burnin::lastRunIn();
        std::int64_t commands = 0, failed = 0;
        for (const results::Tally &t : done.tallies()) {
            commands += t.counters().sent;
            failed += t.failed() ? 1 : 0;
        }
        state.counters["wall_s"] = wall;
        state.counters["commands"] = static_cast<double>(commands);
        state.counters["us_per_command"] = wall * 1e6 / static_cast<double>(commands);
        state.counters["cycles"] = static_cast<double>(done.cycles());
        state.counters["failed_cameras"] = static_cast<double>(failed);
        state.counters["rss_hour1_MB"] = firstHourMB;
        state.counters["rss_end_MB"] = residentMB();
        state.counters["tallies_MB"] = talliesMB(done);
        std::error_code ec;
        state.counters["logfile_MB"] =
            static_cast<double>(std::filesystem::file_size(kLogFileName, ec)) / 1e6;
        burnin::closeRecorder();  // writes what is pending
        double storeBytes = 0;
        for (const char *suffix : {"", "-wal"}) {
            const std::uintmax_t size =
                std::filesystem::file_size(burnin::resultsLocation() + suffix, ec);
            if (!ec) storeBytes += static_cast<double>(size);
        }
        state.counters["store_MB"] = storeBytes / 1e6;
        state.counters["store_KB_per_hour"] = storeBytes / 1e3 / kHours;
        SetCtrlVal(mainPanel, MAIN_CONNECT, 0);
        Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
        burnin::resetRunIn();
    }
    for (const char *name :
         {kLogFileName, "results.sqlite", "results.sqlite-wal", "results.sqlite-shm"})
        std::filesystem::remove(std::filesystem::path(folder) / name);
    std::filesystem::remove_all(std::filesystem::path(folder) / "runin-reports");
}

void RunInSeventyTwoHoursSevenCameras(benchmark::State &state) {
    runSeventyTwoHours(state, false);
}

void RunInSeventyTwoHoursSevenCamerasLogClearedHourly(benchmark::State &state) {
    runSeventyTwoHours(state, true);
}

BENCHMARK(RunInSeventyTwoHoursSevenCameras)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(RunInSeventyTwoHoursSevenCamerasLogClearedHourly)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
