// A store written late: the tally keeps only its newest minutes one by one, yet every minute
// of the run reaches the store, whether the writes lag behind a run whose hours pass in
// seconds (a virtual run) or the store is away for hours. Checked in the store's own rows.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "results/recorder.h"
#include "results/store_connection.h"
#include "tests/results/sample_run.h"
#include "tests/results/store_locations.h"
#include "tests/results/wait_for.h"

namespace {

using namespace results_test;
using results::Tally;
constexpr std::int64_t kMinute = Tally::kMinuteUs;

struct MinuteRow {
    std::int64_t startUs;
    std::int64_t sent;
    std::int64_t failures;
};

std::vector<MinuteRow> minuteRows(const std::string &location, std::int64_t runId) {
    results::Store::Connection c;
    results::openConnection(c, location);
    std::vector<MinuteRow> rows;
    QSqlQuery query(c.db);
    query.prepare(QStringLiteral(
        "SELECT start_us, sent, failures FROM minutes WHERE run_id = ? ORDER BY start_us"));
    query.addBindValue(QVariant::fromValue<qlonglong>(runId));
    EXPECT_TRUE(query.exec()) << c.error;
    while (query.next())
        rows.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(),
                        query.value(2).toLongLong()});
    return rows;
}

// Minutes `from` to `to` of one camera, handed over at the end of each.
void runMinutes(results::Recorder &recorder, std::int64_t id, Tally &camera, int from, int to) {
    for (int m = from; m < to; ++m) {
        for (int i = 0; i < 3 + m % 4; ++i)
            camera.sent(m * kMinute + i * 1'000'000);
        if (m % 9 == 0) camera.timedOut(m * kMinute + 30'000'000, "no reply");
        std::vector<Tally> cameras{camera};
        recorder.update(id, cameras);
    }
}

struct LateStore {
    const char *name;
    Backend backend;
    // Makes the store unwritable; returns what mends it (nothing: no outage, only lag).
    std::function<std::function<void()>(results::Recorder &, const std::string &database)> away;
};

class LateWrites : public ::testing::TestWithParam<LateStore> {};

// A run longer than the tally's points hold one by one (so older minutes are joined there),
// with five hours of its clock in which the store is not written.
TEST_P(LateWrites, TheStoresMinuteRowsAreEveryMinuteAndSumToTheTotals) {
    StoreLocation place(GetParam().backend, std::string("late_") + GetParam().name);
    if (!place.skipWhy().empty()) GTEST_SKIP() << place.skipWhy();
    ASSERT_EQ(place.error(), "");
    results::VerdictRules rules;
    rules.maxTimeoutsPerThousand = -1;
    Tally camera({"/dev/ttyUSB0", 1, "", ""}, rules);
    std::int64_t id = 0;
    {
        results::Recorder recorder(place.location());
        id = recorder.begin(sampleInfo(), {camera});
        ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
        runMinutes(recorder, id, camera, 0, 1100);
        const auto mend = GetParam().away(recorder, place.database());
        if (mend) {
            ASSERT_TRUE(waitFor([&] { return !recorder.writing(); }));
        }
        runMinutes(recorder, id, camera, 1100, 1400);
        if (mend) mend();
        runMinutes(recorder, id, camera, 1400, 1500);
        recorder.end(id, results::RunState::Finished);
        ASSERT_TRUE(recorder.flush(30000)) << recorder.lastWarning();
    }
    ASSERT_GT(camera.minutes().front().minutes, 1) << "the tally's points are joined";
    const std::vector<MinuteRow> rows = minuteRows(place.location(), id);
    ASSERT_EQ(rows.size(), 1500u);
    std::int64_t sent = 0, failures = 0;
    for (std::size_t m = 0; m < rows.size(); ++m) {
        EXPECT_EQ(rows[m].startUs, static_cast<std::int64_t>(m) * kMinute) << m;
        EXPECT_EQ(rows[m].sent, 3 + static_cast<std::int64_t>(m % 4)) << m;
        sent += rows[m].sent;
        failures += rows[m].failures;
    }
    EXPECT_EQ(sent, camera.counters().sent);
    EXPECT_EQ(failures, camera.failureCount());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stores, LateWrites, ::testing::Values(
    LateStore{"Lagging", Backend::Sqlite, [](results::Recorder &, const std::string &) {
                  return std::function<void()>();
              }},
    LateStore{"DiskFull", Backend::Sqlite, [](results::Recorder &recorder, const std::string &) {
                  recorder.setPageLimitForTesting(1);
                  return std::function<void()>([&recorder] { recorder.setPageLimitForTesting(0); });
              }},
    LateStore{"ServerGone", Backend::Postgres, [](results::Recorder &, const std::string &database) {
                  EXPECT_EQ(serverCommand({
                      "ALTER DATABASE " + database + " ALLOW_CONNECTIONS false",
                      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                          database + "'"}), "");
                  return std::function<void()>([database] {
                      EXPECT_EQ(serverCommand({"ALTER DATABASE " + database + " ALLOW_CONNECTIONS true"}), "");
                  });
              }}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
