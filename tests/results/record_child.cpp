// Records a run of two cameras into the store named on the command line until it is killed:
// a command every 2 ms of each camera, the newest tallies handed to the recorder every 20 ms.
// Each hand-over prints "<milliseconds since start> <commands sent by camera 1>" on a line,
// so that the test that kills it knows what the store should hold.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

#include "results/recorder.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    results::Recorder recorder(argv[1]);
    std::vector<results::Tally> cameras;
    for (int address = 1; address <= 2; ++address)
        cameras.emplace_back(results::Unit{"/dev/ttyUSB0", address, "", ""},
                             results::VerdictRules{});
    results::RunInfo info;
    info.kind = "run-in";
    info.endCondition = "until stopped";
    const auto id = recorder.begin(info, cameras);
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t tick = 0; tick < 30'000; ++tick) {  // a minute at most
        const std::int64_t now = tick * 2000;
        for (auto &camera : cameras) {
            camera.sent(now);
            camera.acknowledged(now + 500, 500 + tick % 100);
        }
        if (tick % 10 == 9) {
            recorder.update(id, cameras);
            recorder.progress(id, now / 1e6, tick);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            std::printf("%lld %lld\n", static_cast<long long>(ms.count()),
                        static_cast<long long>(cameras[0].counters().sent));
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
