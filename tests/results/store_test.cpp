/*
 * Writes runs with a Recorder, reads them back through a Store and checks that nothing was lost or
 * changed on the way, on SQLite and on PostgreSQL alike. A test hands its tallies to begin and
 * update, lets flush confirm the write, then loads the run and compares it with the tallies still
 * in memory. The fixture names the store after the running test, so the counts of runs are of that
 * test's own. Beside these round trips come resumed runs, stores of an older and a newer layout,
 * and two tests of one backend alone: the WAL header and the password in errors.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "results/recorder.h"
#include "results/store_connection.h"
#include "tests/results/sample_run.h"
#include "tests/results/store_locations.h"
#include "tests/results/wait_for.h"

namespace {

using namespace results_test;
using results::RunState;
using results::Tally;

// Compares a tally read from the store with the one in memory it was written from. The field
// checks are EXPECT, so one run shows every field that differs, while the ASSERTs guard the reads
// that follow them. An ASSERT that fails returns from this function alone; the calling test goes
// on.
void expectSameTally(const Tally &stored, const Tally &kept) {
    // Puts the camera into each failure message below, as in "/dev/ttyUSB0 2", because tests call
    // this in a loop over their cameras.
    SCOPED_TRACE(kept.unit().link + " " + std::to_string(kept.unit().address));
    EXPECT_EQ(stored.unit().link, kept.unit().link);
    EXPECT_EQ(stored.unit().address, kept.unit().address);
    EXPECT_EQ(stored.unit().version, kept.unit().version);
    EXPECT_EQ(stored.unit().id, kept.unit().id);
    EXPECT_EQ(stored.rules().describe(), kept.rules().describe());
    const auto &a = stored.counters();
    const auto &b = kept.counters();
    EXPECT_EQ(a.sent, b.sent);
    EXPECT_EQ(a.ackInTime, b.ackInTime);
    EXPECT_EQ(a.completed, b.completed);
    EXPECT_EQ(a.timeouts, b.timeouts);
    EXPECT_EQ(a.garbage, b.garbage);
    EXPECT_EQ(a.wrongAddress, b.wrongAddress);
    EXPECT_EQ(a.missingAck, b.missingAck);
    EXPECT_EQ(a.movesConfirmed, b.movesConfirmed);
    EXPECT_EQ(a.movesUnconfirmed, b.movesUnconfirmed);
    EXPECT_EQ(a.errorsByCode, b.errorsByCode);
    // The encoded text stands for the whole distribution, bucket by bucket, so this checks more
    // than the single percentile compared for the completion latency.
    EXPECT_EQ(stored.ackLatency().encode(), kept.ackLatency().encode());
    EXPECT_EQ(stored.completionLatency().percentileUs(0.99),
              kept.completionLatency().percentileUs(0.99));
    EXPECT_EQ(stored.failed(), kept.failed());
    EXPECT_EQ(stored.failureCount(), kept.failureCount());
    // Either both have a first failure or neither has, for the block below reads the stored one
    // whenever the kept one is there.
    ASSERT_EQ(stored.firstFailure().has_value(), kept.firstFailure().has_value());
    if (kept.firstFailure()) {
        EXPECT_EQ(stored.firstFailure()->timeUs, kept.firstFailure()->timeUs);
        EXPECT_EQ(stored.firstFailure()->kind, kept.firstFailure()->kind);
        // The store keeps no NUL bytes of a record.
        std::string record = kept.firstFailure()->record;
        // The NUL bytes are taken out of the expected text, not out of the stored one, so a NUL
        // that did come back would fail the comparison. remove moves the other bytes forward and
        // erase cuts off what is left behind them.
        record.erase(std::remove(record.begin(), record.end(), '\0'), record.end());
        EXPECT_EQ(stored.firstFailure()->record, record);
    }
    // The loop counts over the kept failures and uses the same index on the stored ones, so a
    // shorter stored list would be read past its end without this check.
    ASSERT_EQ(stored.failures().size(), kept.failures().size());
    for (std::size_t i = 0; i < kept.failures().size(); ++i) {
        EXPECT_EQ(stored.failures()[i].kind, kept.failures()[i].kind);
        std::string record = kept.failures()[i].record;
        record.erase(std::remove(record.begin(), record.end(), '\0'), record.end());
        EXPECT_EQ(stored.failures()[i].record, record);
    }
    ASSERT_EQ(stored.minutes().size(), kept.minutes().size());
    for (std::size_t i = 0; i < kept.minutes().size(); ++i) {
        EXPECT_EQ(stored.minutes()[i].startUs, kept.minutes()[i].startUs);
        EXPECT_EQ(stored.minutes()[i].medianUs, kept.minutes()[i].medianUs);
        EXPECT_EQ(stored.minutes()[i].maxUs, kept.minutes()[i].maxUs);
        EXPECT_EQ(stored.minutes()[i].failures, kept.minutes()[i].failures);
        EXPECT_EQ(stored.minutes()[i].sent, kept.minutes()[i].sent);
    }
}

// Runs its tests once for each Backend value. place_ holds the location for the length of one
// test, and the recorders and stores are locals of the test body, so they are gone before the
// fixture lets go of the place.
class ResultsStore : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Leaves lower-case letters, digits and underscores. The slashes that gtest puts into the
        // names of parameterised tests become underscores too. The cast is needed because isalnum
        // is undefined for a negative char.
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
        // Keeps the last 40 characters, not the first: the suite's name in front is the same for
        // every test here, while the end holds the test's own name and the backend. A name of 78
        // characters loses its first 38.
        name = name.substr(name.size() > 40 ? name.size() - 40 : 0);  // PostgreSQL's names: 63
        place_ = std::make_unique<StoreLocation>(GetParam(), name);
        // A skip in SetUp keeps gtest from running the test body, so a backend that cannot be used
        // shows as skipped, not as failed. An error in making the place fails the test, and that
        // too keeps the body from running.
        if (!place_->skipWhy().empty()) GTEST_SKIP() << place_->skipWhy();
        ASSERT_EQ(place_->error(), "");
    }
    const std::string &location() const { return place_->location(); }

    std::unique_ptr<StoreLocation> place_;
};

TEST_P(ResultsStore, RunComesBackWithEveryCameraCounterFailureAndPoint) {
    const std::vector<Tally> cameras = sampleCameras();
    std::int64_t id = 0;
    {
        // The block ends the recorder before the store opens, so the checks see what reached the
        // database and nothing the recorder may still hold.
        results::Recorder recorder(location());
        id = recorder.begin(sampleInfo(), cameras);
        recorder.progress(id, 180.5, 12);
        recorder.end(id, RunState::Finished, "2026-12-15T12:01:03Z");
        // begin, progress and end return no word on success; flush does, and lastWarning says what
        // went wrong. It is an ASSERT because every later check needs the run to be there.
        ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
        EXPECT_TRUE(recorder.writing());
    }
    results::Store store(location());
    ASSERT_TRUE(store.ok()) << store.error();
    const auto runs = store.listRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].id, id);
    EXPECT_EQ(runs[0].state, RunState::Finished);
    EXPECT_EQ(runs[0].ended, "2026-12-15T12:01:03Z");
    const auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    EXPECT_EQ(run->info.kind, "run-in");
    EXPECT_EQ(run->info.started, "2026-12-15T11:58:03Z");
    EXPECT_EQ(run->info.endCondition, "72 h");
    EXPECT_EQ(run->info.rules, sampleInfo().rules);
    // The start and end times are 180 s apart, so 180.5 can come only from the call to progress
    // and not from the two dates.
    EXPECT_DOUBLE_EQ(run->info.elapsedSeconds, 180.5);
    EXPECT_EQ(run->info.cycles, 12);
    ASSERT_EQ(run->cameras.size(), cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i)
        expectSameTally(run->cameras[i], cameras[i]);
    // The store holds this one run, so id + 1 belongs to none and has to load as nothing instead
    // of as a blank run.
    EXPECT_FALSE(store.loadRun(id + 1).has_value());
}

// The failures that hold whatever the rules come back by kind, with the words that say why.
TEST_P(ResultsStore, FailuresOfNoIdentityAndNoAcknowledgeComeBackAsRecorded) {
    // The first camera fails by unidentified alone. The second sends one command at 1000 and has
    // no acknowledge when the run ends at 2000; one command is too few to fail it earlier, so
    // runEnded must come before the tallies are handed over.
    std::vector<Tally> cameras;
    cameras.emplace_back(results::Unit{"/dev/ttyUSB0", 1, "", ""}, results::VerdictRules{});
    cameras.back().unidentified(0);
    cameras.emplace_back(results::Unit{"/dev/ttyUSB0", 2, "00 20", "00 02"},
                         results::VerdictRules{});
    cameras.back().sent(1000);
    cameras.back().runEnded(2000);
    std::int64_t id = 0;
    {
        results::Recorder recorder(location());
        id = recorder.begin(sampleInfo(), cameras);
        recorder.end(id, RunState::Finished, "2026-12-15T12:01:03Z");
        ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    }
    results::Store store(location());
    const auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    ASSERT_EQ(run->cameras.size(), 2u);
    EXPECT_EQ(run->cameras[0].firstFailure()->kind, results::FailureKind::NoIdentity);
    EXPECT_EQ(run->cameras[1].firstFailure()->kind, results::FailureKind::NoAcknowledge);
    for (std::size_t i = 0; i < cameras.size(); ++i)
        expectSameTally(run->cameras[i], cameras[i]);
}

TEST_P(ResultsStore, UpdatesAddOnlyWhatIsNewAndKeepTheNewestState) {
    results::Recorder recorder(location());
    std::vector<Tally> cameras = sampleCameras(1);
    const auto id = recorder.begin(sampleInfo(), cameras);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    // Two more minutes and a failure past the first write.
    for (int m = 1; m < 3; ++m) {
        // With m at 1 and 2 the sends fall 5 µs into the second and third minute, which gives each
        // camera points that the first write did not have.
        for (auto &camera : cameras)
            camera.sent(m * Tally::kMinuteUs + 5);
    }
    // Comes 1 µs after that camera's last send, so the newest point differs in failures as well as
    // in sends. The sample must have at least three cameras.
    cameras[2].timedOut(2 * Tally::kMinuteUs + 6, "no reply");
    // The tallies are handed over whole, with the points and failures already written. Were those
    // added a second time, the size checks in expectSameTally would fail.
    recorder.update(id, cameras);
    recorder.setState(id, RunState::Paused);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    results::Store store(location());
    const auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    EXPECT_EQ(run->info.state, RunState::Paused);
    for (std::size_t i = 0; i < cameras.size(); ++i)
        expectSameTally(run->cameras[i], cameras[i]);
}

// The recorder copies each update into one of a few copies it holds; every write must be of
// the newest, whichever copy it lands in and whatever an older update left there.
TEST_P(ResultsStore, EachOfManyUpdatesIsWrittenAsHandedOver) {
    results::Recorder recorder(location());
    std::vector<Tally> cameras = sampleCameras(1);
    const auto id = recorder.begin(sampleInfo(), cameras);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    results::Store store(location());  // once the recorder has made the tables
    for (int m = 1; m <= 7; ++m) {
        SCOPED_TRACE("update " + std::to_string(m));
        for (auto &camera : cameras) {
            camera.sent(m * Tally::kMinuteUs + 5);
            // The latency grows from 5,800 µs at m = 1 to 35,800 µs at m = 7, so a write from an
            // older copy shows in the latencies as well as in the counts.
            camera.acknowledged(m * Tally::kMinuteUs + 900, 800 + m * 5000);
        }
        // The remainder moves the time-out on to the next camera with each update, so a failure
        // left over from an older copy would turn up at the wrong camera.
        cameras[static_cast<std::size_t>(m) % cameras.size()].timedOut(
            m * Tally::kMinuteUs + 6, "no reply " + std::to_string(m));
        recorder.update(id, cameras);
        ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
        // This store was opened before the loop, so its connection has to see each write made
        // since then.
        const auto run = store.loadRun(id);
        ASSERT_TRUE(run.has_value()) << store.error();
        for (std::size_t i = 0; i < cameras.size(); ++i)
            expectSameTally(run->cameras[i], cameras[i]);
    }
}

TEST_P(ResultsStore, ARunOfThisProgramStillGoingIsNotTakenForInterrupted) {
    results::Recorder recorder(location());
    const auto id = recorder.begin(sampleInfo(), sampleCameras(1));
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    results::Store store(location());
    // The recorder must still be alive here. The run is stored as Running, just as one cut off
    // halfway would be, and markInterrupted has to tell the two apart.
    EXPECT_TRUE(store.markInterrupted().empty());
    EXPECT_EQ(store.loadRun(id)->info.state, RunState::Running);
}

TEST_P(ResultsStore, AResumedRunGoesOnUnderItsIdFromItsTallies) {
    results::Recorder recorder(location());
    const auto id = recorder.begin(sampleInfo(), sampleCameras(1));
    recorder.end(id, RunState::Stopped);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    results::Store store(location());
    auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    // Taken now because the tallies in run are changed in place below.
    const std::size_t points = run->cameras[0].minutes().size();
    // The run has already ended as Stopped. resume hands the recorder its id and tallies again, so
    // that the update and end that follow go to the same run; the last check finds one run, not
    // two.
    recorder.resume(*run);
    for (auto &camera : run->cameras)
        camera.sent(5 * Tally::kMinuteUs);
    recorder.update(id, run->cameras);
    recorder.end(id, RunState::Finished);
    ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    const auto again = store.loadRun(id);
    ASSERT_TRUE(again.has_value()) << store.error();
    EXPECT_EQ(again->info.state, RunState::Finished);
    // The stored tally brings 50 sends and the loop above adds one; a run begun afresh would read
    // 1. The send at five minutes opens a minute of its own, hence one point more.
    EXPECT_EQ(again->cameras[0].counters().sent, 51);
    EXPECT_EQ(again->cameras[0].minutes().size(), points + 1);
    EXPECT_EQ(store.listRuns().size(), 1u);
}

// A store as the first layout left it: no steps table, layout version 1, a run-in in it.
std::int64_t makeLayoutOneStore(const std::string &location, const std::vector<Tally> &cameras) {
    std::int64_t id = 0;
    {
        // The recorder makes a store of the present layout, and the SQL below turns it back. The
        // checks here are EXPECT because gtest's ASSERT cannot stand in a function that returns a
        // value.
        results::Recorder recorder(location);
        id = recorder.begin(sampleInfo(), cameras);
        recorder.end(id, RunState::Finished, "2026-12-15T12:01:03Z");
        EXPECT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    }
    results::Store::Connection c;
    results::openConnection(c, location);
    EXPECT_TRUE(c.open) << c.error;
    EXPECT_TRUE(c.exec(QStringLiteral("DROP TABLE steps"))) << c.error;
    // The rows there must go first: layoutVersion reads the highest version, so a 1 added beside a
    // higher one would change nothing.
    EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM quelvane_schema"))) << c.error;
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO quelvane_schema (version) VALUES (1)")))
        << c.error;
    return id;
}

// Gives the highest version in the table, or -1 if the query fails, as it does without the table.
// MAX over no rows still returns one row, holding NULL, which toInt turns into 0.
int layoutVersion(const std::string &location) {
    results::Store::Connection c;
    results::openConnection(c, location);
    QSqlQuery query(c.db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM quelvane_schema")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

TEST_P(ResultsStore, AStoreOfTheFirstLayoutOpensWithItsRunsAndTakesASweepsSteps) {
    const std::vector<Tally> cameras = sampleCameras(1);
    const std::int64_t old = makeLayoutOneStore(location(), cameras);
    {
        // In this block the store is only opened and read, so the version checked after it shows
        // that this alone brings the layout up to date.
        results::Store store(location());
        ASSERT_TRUE(store.ok()) << store.error();
        const auto runs = store.listRuns();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].kind, "run-in");
        const auto run = store.loadRun(old);
        ASSERT_TRUE(run.has_value()) << store.error();
        EXPECT_EQ(run->info.kind, "run-in");
        EXPECT_TRUE(run->info.steps.empty());
        ASSERT_EQ(run->cameras.size(), cameras.size());
        for (std::size_t i = 0; i < cameras.size(); ++i)
            expectSameTally(run->cameras[i], cameras[i]);
    }
    EXPECT_EQ(layoutVersion(location()), results::schema::kVersion);

    results::RunInfo sweep = sampleInfo();
    sweep.kind = "iris sweep";
    sweep.endCondition = "100 cycles";
    // Vectors compare in order, and the two steps differ, so steps that come back swapped fail the
    // check below.
    sweep.steps = {{0, 0, 12, 11, 11, 1, 5200, 9100}, {0, 0x3FF, 12, 12, 12, 0, 5100, 6000}};
    std::int64_t id = 0;
    {
        results::Recorder recorder(location());
        id = recorder.begin(sweep, {cameras[0]});
        recorder.end(id, RunState::Stopped);
        ASSERT_TRUE(recorder.flush(20000)) << recorder.lastWarning();
    }
    results::Store store(location());
    const auto runs = store.listRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The list has the newest run first: the sweep is at 0 and the older run-in at 1.
    EXPECT_EQ(runs[0].id, id);
    EXPECT_EQ(runs[0].kind, "iris sweep");
    EXPECT_EQ(runs[1].kind, "run-in");
    const auto run = store.loadRun(id);
    ASSERT_TRUE(run.has_value()) << store.error();
    EXPECT_EQ(run->info.kind, "iris sweep");
    EXPECT_EQ(run->info.state, RunState::Stopped);
    EXPECT_EQ(run->info.steps, sweep.steps);
    ASSERT_EQ(run->cameras.size(), 1u);
    expectSameTally(run->cameras[0], cameras[0]);
}

INSTANTIATE_TEST_SUITE_P(Backends, ResultsStore,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) {
                             // Ends the test's name, where gtest takes letters, digits and
                             // underscores. SetUp carries it into the store's name, which keeps
                             // the two backends' names apart.
                             return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(ResultsStoreSqlite, FileIsWrittenAheadWithLog) {
    StoreLocation place(Backend::Sqlite, "wal");
    {
        // WAL mode is kept in the file itself and outlasts the connection, so the bytes can be
        // read once the store has closed.
        results::Store store(place.location());
        ASSERT_TRUE(store.ok()) << store.error();
        EXPECT_FALSE(store.isPostgreSql());
    }
    QFile file(QString::fromStdString(place.location()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Twenty bytes reach just far enough for the two version bytes, at offsets 18 and 19 counted
    // from 0.
    const QByteArray header = file.read(20);
    // SQLite's header: file format write and read versions 2 mean WAL.
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST(ResultsStoreSqlite, AStoreOfANewerLayoutIsRefused) {
    StoreLocation place(Backend::Sqlite, "newer");
    { results::Store store(place.location()); }
    {
        // Qt keeps connections by name and warns if one is removed while a QSqlDatabase still uses
        // it. The block ends db before removeDatabase is called.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(QString::fromStdString(place.location()));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO quelvane_schema (version) VALUES (99)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    // A version above the program's own must keep the store shut, not be taken for an old layout
    // to bring up to date.
    results::Store store(place.location());
    EXPECT_FALSE(store.ok());
    EXPECT_NE(store.error().find("newer"), std::string::npos) << store.error();
}

TEST(ResultsStoreAddress, PostgresPasswordNeverShowsInAnError) {
    // To libpq a host that begins with a slash is a folder of Unix sockets, so the connection
    // fails on this machine, with no server or name lookup involved.
    results::Store store("postgresql://op:secret@/nodb?host=/nonexistent-folder&port=1");
    EXPECT_FALSE(store.ok());
    EXPECT_TRUE(store.isPostgreSql());
    // Without this check the search below would also pass on an error that says nothing.
    EXPECT_FALSE(store.error().empty());
    EXPECT_EQ(store.error().find("secret"), std::string::npos) << store.error();
}

}  // namespace
