// The store under faults: a program killed in the middle of a run, a disk that fills, a
// folder that is not there yet. Results are kept in memory meanwhile and written when possible.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QThread>
#include <chrono>

#include "results/recorder.h"
#include "tests/results/sample_run.h"
#include "tests/results/store_locations.h"
#include "tests/results/wait_for.h"

namespace {

using namespace results_test;
using results::RunState;
using results::Tally;

struct HandedOver {
    long long ms;
    long long sent;
};

class KilledRecorder : public ::testing::TestWithParam<Backend> {};

// The child hands its tallies over every 20 ms; killed after three seconds, the store must
// hold what it had handed over a second before, give or take the machine's load.
TEST_P(KilledRecorder, ReopenedStoreShowsTheRunInterruptedWithItsLastSecond) {
    StoreLocation place(GetParam(), "killed");
    if (!place.skipWhy().empty()) GTEST_SKIP() << place.skipWhy();
    ASSERT_EQ(place.error(), "");
    QProcess child;
    child.start(QStringLiteral(QUELVANE_RECORD_CHILD), {QString::fromStdString(place.location())});
    ASSERT_TRUE(child.waitForStarted(20000));
    std::vector<HandedOver> handed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((handed.empty() || handed.back().ms < 3000) &&
           std::chrono::steady_clock::now() < deadline) {
        if (!child.canReadLine() && !child.waitForReadyRead(1000)) continue;
        while (child.canReadLine()) {
            HandedOver h{};
            if (std::sscanf(child.readLine().constData(), "%lld %lld", &h.ms, &h.sent) == 2)
                handed.push_back(h);
        }
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_FALSE(handed.empty()) << child.readAllStandardError().toStdString();
    ASSERT_GE(handed.back().ms, 3000);

    results::Store store(place.location());
    ASSERT_TRUE(store.ok()) << store.error();
    const auto interrupted = store.markInterrupted();
    ASSERT_EQ(interrupted.size(), 1u);
    const auto run = store.loadRun(interrupted[0].id);
    ASSERT_TRUE(run.has_value()) << store.error();
    EXPECT_EQ(run->info.state, RunState::Interrupted);
    EXPECT_EQ(store.listRuns().at(0).state, RunState::Interrupted);
    ASSERT_EQ(run->cameras.size(), 2u);
    const long long stored = run->cameras[0].counters().sent;
    // How far behind the kill the store was: the hand-over it holds, by the child's clock.
    long long storedAtMs = 0;
    for (const HandedOver &h : handed) {
        if (h.sent <= stored) storedAtMs = h.ms;
    }
    const long long lagMs = handed.back().ms - storedAtMs;
    std::printf("store held the state of %lld ms before the kill\n", lagMs);
    EXPECT_LE(stored, handed.back().sent);
    // At most a second lost, and half a second's grace for a machine busy with other builds.
    EXPECT_LE(lagMs, 1500) << "stored " << stored << " of " << handed.back().sent;
    EXPECT_EQ(run->cameras[1].counters().sent, stored);
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledRecorder,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) {
                             return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

struct Outage {
    const char *name;
    Backend backend;
    // Makes the store unwritable; returns what mends it.
    std::function<std::function<void()>(results::Recorder &, const std::string &database)> start;
    const char *warning;  // part of the warning's text
};

// The store goes unwritable with a run under way: the recorder warns once, keeps the newest
// state and writes it once the store can be written again.
class StoreOutage : public ::testing::TestWithParam<Outage> {};

TEST_P(StoreOutage, WarnsKeepsTheResultsAndWritesThemWhenPossible) {
    StoreLocation place(GetParam().backend, std::string("outage_") + GetParam().name);
    if (!place.skipWhy().empty()) GTEST_SKIP() << place.skipWhy();
    ASSERT_EQ(place.error(), "");
    results::Recorder recorder(place.location());
    QObject context;
    QStringList warnings;
    int recovered = 0;
    QObject::connect(&recorder, &results::Recorder::warning, &context,
                     [&](const QString &text) { warnings << text; });
    QObject::connect(&recorder, &results::Recorder::recovered, &context, [&] { ++recovered; });
    std::vector<Tally> cameras = sampleCameras(1);
    const auto id = recorder.begin(sampleInfo(), cameras);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();

    const auto mend = GetParam().start(recorder, place.database());
    cameras = sampleCameras(300);  // five hours of points: the store must grow
    recorder.update(id, cameras);
    ASSERT_TRUE(waitFor([&] { return !warnings.isEmpty(); })) << "no warning";
    EXPECT_FALSE(recorder.writing());
    EXPECT_NE(warnings.front().indexOf(QLatin1String(GetParam().warning)), -1)
        << warnings.front().toStdString();
    EXPECT_NE(warnings.front().indexOf(QLatin1String("kept in memory")), -1);
    EXPECT_FALSE(recorder.flush(2500));
    cameras[0].timedOut(300 * Tally::kMinuteUs, "while the store was away");
    recorder.update(id, cameras);

    mend();
    ASSERT_TRUE(waitFor([&] { return recovered > 0; })) << recorder.lastWarning();
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    EXPECT_TRUE(recorder.writing());
    EXPECT_EQ(recorder.lastWarning(), "");
    EXPECT_EQ(warnings.size(), 1) << "one warning for one outage";
    results::Store store(place.location());
    const auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    EXPECT_EQ(run->cameras[0].counters().sent, cameras[0].counters().sent);
    EXPECT_EQ(run->cameras[0].minutes().size(), 301u);
    EXPECT_EQ(run->cameras[0].failures().back().record, "while the store was away");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, StoreOutage, ::testing::Values(
    Outage{"DiskFull", Backend::Sqlite, [](results::Recorder &recorder, const std::string &) {
               recorder.setPageLimitForTesting(1);  // not a page more than it has
               return std::function<void()>([&recorder] { recorder.setPageLimitForTesting(0); });
           }, "full"},
    // The server drops the connection and refuses new ones, as a server restarting does.
    Outage{"ServerGone", Backend::Postgres, [](results::Recorder &, const std::string &database) {
               const std::string why = serverCommand({
                   "ALTER DATABASE " + database + " ALLOW_CONNECTIONS false",
                   "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database + "'"});
               EXPECT_EQ(why, "");
               return std::function<void()>([database] {
                   EXPECT_EQ(serverCommand({"ALTER DATABASE " + database + " ALLOW_CONNECTIONS true"}), "");
               });
           }, "kept in memory"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(RecorderOpening, AFolderNotThereYetIsWrittenOnceItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("later"));
    const std::string location = (folder + QStringLiteral("/results.sqlite")).toStdString();
    results::Recorder recorder(location);
    const auto id = recorder.begin(sampleInfo(), sampleCameras(1));
    ASSERT_TRUE(waitFor([&] { return !recorder.lastWarning().empty(); }));
    EXPECT_NE(recorder.lastWarning().find("cannot open"), std::string::npos)
        << recorder.lastWarning();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    results::Store store(location);
    ASSERT_TRUE(store.loadRun(id).has_value()) << store.error();
}

// What is handed over while a write is under way is written before the recorder closes:
// the run's last counts and its end state are never left behind at a program's end.
TEST(RecorderClosing, WritesWhatCameWhileTheLastWriteWentOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string location = dir.filePath(QStringLiteral("results.sqlite")).toStdString();
    std::vector<Tally> cameras = sampleCameras(1);
    for (int round = 1; round <= 30; ++round) {
        std::int64_t id = 0;
        {
            results::Recorder recorder(location);
            id = recorder.begin(sampleInfo(), cameras);
            // Keep the writer busy, then hand over the last counts and the end at once.
            for (int i = 0; i < round % 5; ++i) {
                cameras[0].sent(i);
                recorder.update(id, cameras);
                recorder.setState(id, RunState::Running);
            }
            cameras[0].sent(round);
            recorder.update(id, cameras);
            recorder.progress(id, round, round);
            recorder.end(id, RunState::Finished, "");
        }
        results::Store store(location);
        const auto kept = store.loadRun(id);
        ASSERT_TRUE(kept.has_value()) << store.error();
        EXPECT_EQ(kept->info.state, RunState::Finished) << "round " << round;
        EXPECT_EQ(kept->info.cycles, round) << "round " << round;
        EXPECT_EQ(kept->cameras.at(0).counters().sent, cameras[0].counters().sent)
            << "round " << round;
    }
}

}  // namespace
