// The results store never fills its disk: with the disk's free space down to the margin (5 %
// of the disk or 1 GB, whichever is smaller) the recorder stops writing, warns once as for any
// store it cannot write, keeps the results and writes them once there is room again. The
// disk's answer comes from a probe handed in, so no disk is filled.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>

#include "results/recorder.h"
#include "results/store_space.h"
#include "tests/results/sample_run.h"
#include "tests/results/wait_for.h"

namespace {

using namespace results_test;
using results::Tally;
constexpr std::uint64_t kMB = 1ULL << 20;
constexpr std::uint64_t kGB = 1ULL << 30;

struct SpaceCase {
    const char *name;
    std::uint64_t totalBytes;
    std::uint64_t freeBytes;  // while the disk is low
    const char *margin;       // as the warning says it
};

class LowDisk : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(LowDisk, StopsWritingWithAWarningAndWritesEverythingWhenThereIsRoomAgain) {
    const SpaceCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string location = dir.filePath(QStringLiteral("results.sqlite")).toStdString();
    std::atomic<std::uint64_t> freeBytes{c.totalBytes / 2};
    std::atomic<int> asked{0};
    results::Recorder recorder(location);
    recorder.setSpaceProbe([&](const std::string &folder) {
        EXPECT_EQ(folder, dir.path().toStdString());
        ++asked;
        return std::optional<results::DiskSpace>({freeBytes.load(), c.totalBytes});
    });
    QObject context;
    QStringList warnings;
    QObject::connect(&recorder, &results::Recorder::warning, &context,
                     [&](const QString &text) { warnings << text; });
    std::vector<Tally> cameras = sampleCameras(1);
    const auto id = recorder.begin(sampleInfo(), cameras);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    EXPECT_GT(asked.load(), 0);

    freeBytes = c.freeBytes;
    cameras = sampleCameras(30);
    recorder.update(id, cameras);
    ASSERT_TRUE(waitFor([&] { return !warnings.isEmpty(); })) << "no warning";
    EXPECT_FALSE(recorder.writing());
    EXPECT_NE(warnings.front().indexOf(QLatin1String("fill the disk")), -1)
        << warnings.front().toStdString();
    EXPECT_NE(warnings.front().indexOf(QLatin1String(c.margin)), -1)
        << warnings.front().toStdString();
    EXPECT_FALSE(recorder.flush(1500));
    {
        results::Store store(location);
        EXPECT_EQ(store.loadRun(id)->cameras[0].counters().sent,
                  sampleCameras(1)[0].counters().sent)
            << "nothing written while the disk is low";
    }

    freeBytes = c.totalBytes / 2;
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    EXPECT_TRUE(recorder.writing());
    EXPECT_EQ(warnings.size(), 1);
    results::Store store(location);
    EXPECT_EQ(store.loadRun(id)->cameras[0].counters().sent, cameras[0].counters().sent);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Disks, LowDisk, ::testing::Values(
    SpaceCase{"SmallDiskAtFivePercent",    10 * kGB,   500 * kMB,  "512 MB kept free"},
    SpaceCase{"LargeDiskAtOneGigabyte",    500 * kGB,  900 * kMB,  "1.0 GB kept free"},
    SpaceCase{"NothingFree",               64 * kGB,   0,          "1.0 GB kept free"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

struct MarginCase {
    std::uint64_t totalBytes;
    std::uint64_t freeBytes;
    bool writes;
};

class SpaceMargin : public ::testing::TestWithParam<MarginCase> {};

TEST_P(SpaceMargin, KeepsFivePercentOrAGigabyteWhicheverIsSmaller) {
    const MarginCase &c = GetParam();
    const results::SpaceProbe probe = [&](const std::string &) {
        return std::optional<results::DiskSpace>({c.freeBytes, c.totalBytes});
    };
    EXPECT_EQ(results::spaceProblem("/var/lib/quelvane/results.sqlite", probe).empty(), c.writes);
    EXPECT_EQ(results::spaceProblem("postgresql://station@host/db", probe), "")
        << "a server's disk is the server's";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Margins, SpaceMargin, ::testing::Values(
    MarginCase{10 * kGB,  10 * kGB / 20,       false},
    MarginCase{10 * kGB,  10 * kGB / 20 + kMB, true},
    MarginCase{100 * kGB, kGB,                 false},
    MarginCase{100 * kGB, kGB + kMB,           true},
    MarginCase{100 * kGB, 5 * kGB - kMB,       true}));
// clang-format on

}  // namespace
