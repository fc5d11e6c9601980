// Whether another station's run is still going is judged by that run's own heartbeat on the
// store's clock: a machine whose clock runs ahead takes no live run for gone, and one whose
// clock runs behind still finds a run that has been silent for long. On SQLite and on the
// private PostgreSQL server of the test run.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "results/recorder.h"
#include "results/store_connection.h"
#include "tests/results/sample_run.h"
#include "tests/results/store_locations.h"

namespace {

using namespace results_test;
using results::RunState;

struct ClockCase {
    const char *name;
    Backend backend;
    std::int64_t clockAheadSeconds;  // this machine's clock against the true time
    std::int64_t silentSeconds;      // since the other station last wrote its run
    bool interrupted;
};

class OtherStationsRun : public ::testing::TestWithParam<ClockCase> {};

TEST_P(OtherStationsRun, IsJudgedGoneByItsHeartbeatOnTheStoresClockOnly) {
    const ClockCase &c = GetParam();
    StoreLocation place(c.backend, std::string("clock_") + c.name);
    if (!place.skipWhy().empty()) GTEST_SKIP() << place.skipWhy();
    ASSERT_EQ(place.error(), "");
    std::int64_t id = 0;
    {
        results::Recorder station(place.location());
        id = station.begin(sampleInfo(), sampleCameras(1));
        ASSERT_TRUE(station.flush(20000)) << station.lastWarning();
    }
    {
        // The run belongs to a station elsewhere, which last wrote it `silentSeconds` ago.
        results::Store::Connection connection;
        results::openConnection(connection, place.location());
        ASSERT_TRUE(connection.exec(
            QStringLiteral("UPDATE runs SET host = 'another-station', saved_at = saved_at - ? "
                           "WHERE id = ?"),
            {QVariant::fromValue<qlonglong>(c.silentSeconds), QVariant::fromValue<qlonglong>(id)}))
            << connection.error;
    }
    results::setMachineClockOffsetForTesting(c.clockAheadSeconds);
    const auto restore = qScopeGuard([] { results::setMachineClockOffsetForTesting(0); });
    results::Store store(place.location());
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store.markInterrupted().size(), c.interrupted ? 1u : 0u);
    EXPECT_EQ(store.loadRun(id)->info.state,
              c.interrupted ? RunState::Interrupted : RunState::Running);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Clocks, OtherStationsRun, ::testing::Values(
    ClockCase{"AheadLiveSqlite",      Backend::Sqlite,   600,  2,   false},
    ClockCase{"AheadLivePostgres",    Backend::Postgres, 600,  2,   false},
    ClockCase{"BehindSilentSqlite",   Backend::Sqlite,   -600, 300, true},
    ClockCase{"BehindSilentPostgres", Backend::Postgres, -600, 300, true},
    ClockCase{"RightSilentPostgres",  Backend::Postgres, 0,    300, true},
    ClockCase{"RightLivePostgres",    Backend::Postgres, 0,    2,   false}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
