// The results store's size per camera-day: seven cameras of a run-in at 20 commands a second
// each (busier than the run-in's own pace), a day of the run's clock, the newest state written
// every 10 seconds of it as the recorder would (it writes twice a second of wall time, but
// each write replaces the same rows, so the size depends on what is kept, not how often).
// Kept per message: nothing; counted: every counter, both latency histograms; kept: the first
// 100 failures a camera and a point a minute. One camera fails often to fill its failures.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/core_main.h"
#include "results/store.h"

namespace {

constexpr int kCameras = 7;
constexpr std::int64_t kDayUs = 24LL * 3600 * 1'000'000;
constexpr std::int64_t kCommandGapUs = 50'000;  // 20 a second
constexpr std::int64_t kWriteEveryUs = 10'000'000;

qint64 storeBytes(const QString &path) {
    qint64 bytes = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        bytes += QFileInfo(path + QLatin1String(suffix)).size();
    return bytes;
}

void BM_StoreSizeOfACameraDay(benchmark::State &state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.sqlite"));
        results::Store store(path.toStdString());
        if (!store.ok()) {
            state.SkipWithError(store.error().c_str());
            return;
        }
        results::StoredRun run;
        run.info.id = 1;
        run.info.kind = "run-in";
        run.info.started = "2026-12-15T00:00:00Z";
        for (int c = 0; c < kCameras; ++c)
            run.cameras.emplace_back(results::Unit{"/dev/ttyUSB0", c + 1, "00 20 04 51 02", ""},
                                     results::VerdictRules{});
        std::vector<results::WriteMarks> marks(1);
        qint64 largest = 0;
        for (std::int64_t now = 0; now < kDayUs; now += kCommandGapUs) {
            for (int c = 0; c < kCameras; ++c) {
                results::Tally &tally = run.cameras[c];
                tally.sent(now);
                tally.acknowledged(now + 3'000, 3'000 + (now / 7 + c * 13) % 900);
                tally.completed(now + 40'000, 40'000 + (now / 3 + c) % 9'000);
                if (c == kCameras - 1 && now % 1'000'000 == 0)
                    tally.timedOut(now, "sent 81 01 04 07 02 FF; no acknowledge in 200 ms");
            }
            if (now % kWriteEveryUs != 0) continue;
            run.info.elapsedSeconds = static_cast<double>(now) / 1e6;
            if (!store.save({&run}, marks)) {
                state.SkipWithError(store.error().c_str());
                return;
            }
            largest = std::max(largest, storeBytes(path));
        }
        store.save({&run}, marks);
        const qint64 after = storeBytes(path);
        const qint64 file = QFileInfo(path).size();
        state.counters["MB_per_camera_day"] = static_cast<double>(after) / kCameras / 1e6;
        state.counters["file_MB_per_camera_day"] = static_cast<double>(file) / kCameras / 1e6;
        state.counters["largest_MB_all_cameras"] = static_cast<double>(largest) / 1e6;
        state.counters["messages_per_camera"] = static_cast<double>(kDayUs / kCommandGapUs);
    }
}
BENCHMARK(BM_StoreSizeOfACameraDay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

QUELVANE_CORE_BENCHMARK_MAIN()
