// The receive path at the line's full rate: a real pseudo-terminal fed camera replies at
// 115200 baud (11,520 bytes a second) in reply-sized writes by a separate process, read by
// the application's receiver with the main panel shown and the message log mirrored into
// its file. Reports the application's CPU time per KiB received and its share of a core.
// QUELVANE_BENCH_SECONDS sets the feeding time (default 20 s).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/quelvane.h"
#include "bench/window_application.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

constexpr long kLineBytesPerSecond = 11'520;  // 115200 baud, 8N1

// clang-format off
const unsigned char kReplies[][8] = {
    {3, 0x90, 0x41, 0xFF}, {3, 0x90, 0x51, 0xFF}, {3, 0xA0, 0x41, 0xFF}, {3, 0xA0, 0x51, 0xFF},
    {7, 0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF}, {4, 0xB0, 0x60, 0x02, 0xFF},
};  // length, then the reply
// clang-format on

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int feedSeconds() {
    const char *text = std::getenv("QUELVANE_BENCH_SECONDS");
    int s = text ? std::atoi(text) : 0;
    return s > 0 ? s : 20;
}

// The far end: one reply per write, each written when the line would have carried the
// bytes before it. Runs in a process of its own (this program started again with
// kFeedArgument), so neither its CPU nor copy-on-write faults of a shared image count as
// the application's.
constexpr const char *kFeedArgument = "--feed";

[[noreturn]] void feed(int master, int seconds, int report) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    long sent = 0;
    for (size_t i = 0; sent < kLineBytesPerSecond * seconds; ++i) {
        const unsigned char *r = kReplies[i % std::size(kReplies)];
        long dueNs = sent * 1'000'000'000L / kLineBytesPerSecond;
        timespec due{start.tv_sec + (start.tv_nsec + dueNs) / 1'000'000'000L,
                     (start.tv_nsec + dueNs) % 1'000'000'000L};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        if (::write(master, r + 1, r[0]) == r[0]) sent += r[0];
    }
    if (::write(report, &sent, sizeof sent) != sizeof sent) _exit(1);
    _exit(0);
}

void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Logged {
    long bytes = 0;  // each received byte is two digits and one blank
    long lines = 0;  // each read is one line
};

Logged logged() {
    std::string text;
    GetCtrlVal(mainPanel, MAIN_LOG, text);
    return {static_cast<long>(std::count(text.begin(), text.end(), ' ')),
            static_cast<long>(std::count(text.begin(), text.end(), '\n'))};
}

void BM_ReceiveAtLineRate(benchmark::State &state) {
    static bench::WindowApplication application("line-bench");
    const int seconds = feedSeconds();
    for (auto _ : state) {
        int master = -1, slave = -1;
        char path[256] = {};
        int report[2];
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0 || pipe(report) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        platform::mapPortToDevice(1, path);
        ResetTextBox(mainPanel, MAIN_LOG, "");
        SetCtrlVal(mainPanel, MAIN_BAUDRATE, 115200);
        SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
        Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
        if (ConnectStatus != 1) {
            state.SkipWithError("port did not open");
            return;
        }
        runEventLoop(200);
        double cpuBefore = cpuSeconds();
        pid_t feeder = fork();
        if (feeder == 0) {
            std::string args[] = {std::to_string(master), std::to_string(seconds),
                                  std::to_string(report[1])};
            execl("/proc/self/exe", "line_rate_feeder", kFeedArgument, args[0].c_str(),
                  args[1].c_str(), args[2].c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        runEventLoop(seconds * 1000 + 300);
        double cpu = cpuSeconds() - cpuBefore;
        long sent = 0;
        if (::read(report[0], &sent, sizeof sent) != sizeof sent) sent = -1;
        waitpid(feeder, nullptr, 0);
        runEventLoop(200);  // the last replies reach the log
        Logged log = logged();
        SetCtrlVal(mainPanel, MAIN_CONNECT, 0);
        Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
        ::close(master);  // kept open until now: the feeder's exit is no hang-up
        ::close(slave);
        ::close(report[0]);
        ::close(report[1]);
        double kib = static_cast<double>(sent) / 1024.0;
        state.counters["cpu_ms_per_KiB"] = cpu * 1000.0 / kib;
        state.counters["core_percent"] = cpu * 100.0 / (seconds + 0.3);
        state.counters["KiB"] = kib;
        state.counters["bytes_not_logged"] = static_cast<double>(sent - log.bytes);
        state.counters["reads_per_s"] = static_cast<double>(log.lines) / seconds;
    }
}
BENCHMARK(BM_ReceiveAtLineRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::string(argv[1]) == kFeedArgument)
        feed(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
