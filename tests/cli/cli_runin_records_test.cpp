// What quelvane-cli run-in records: the same chain, faults and seed in virtual time give the
// same records run after run (store rows apart from the run's id and wall-clock times), and a
// run whose results could not all be recorded ends with status 2 and says so.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <set>

#include "cli_process.h"
#include "results/store.h"

using clitest::runCli;

namespace {

// Columns that tell which run and when on the wall clock, not what was recorded.
const QStringList kNotRecords = {QStringLiteral("id"),      QStringLiteral("run_id"),
                                 QStringLiteral("started"), QStringLiteral("ended"),
                                 QStringLiteral("host"),    QStringLiteral("pid"),
                                 QStringLiteral("saved_at")};

// Every row of every table of an SQLite store, one line a row, the columns above left out.
std::string storeDump(const QString &path) {
    std::string dump;
    const QString name = QStringLiteral("dump-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) return "cannot open " + path.toStdString();
        for (const char *table : {"runs", "cameras", "failures", "minutes", "steps"}) {
            QSqlQuery query(db);
            if (!query.exec(
                    QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(QLatin1String(table))))
                return "cannot read " + std::string(table);
            while (query.next()) {
                const QSqlRecord record = query.record();
                dump += table;
                for (int i = 0; i < record.count(); ++i) {
                    if (kNotRecords.contains(record.fieldName(i))) continue;
                    dump += ' ' + record.fieldName(i).toStdString() + '=' +
                            query.value(i).toString().toStdString();
                }
                dump += '\n';
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return dump;
}

std::int64_t sumOf(const QString &path, const char *sql) {
    std::int64_t sum = -1;
    const QString name = QStringLiteral("sum-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QLatin1String(sql)) && query.next())
            sum = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(name);
    return sum;
}

// The run's clock as the store holds it, -1 while the store holds no run.
double storedElapsed(const QString &path) {
    results::Store store(path.toStdString());
    const std::vector<results::RunInfo> runs =
        store.ok() ? store.listRuns() : std::vector<results::RunInfo>{};
    return runs.empty() ? -1 : runs.front().elapsedSeconds;
}

class CliRunInRecords : public clitest::CliFiles {};

}  // namespace

// Six hours of three cameras, one dropping acknowledges at random (seeded) and one sending
// stray bytes, three times: every table's rows the same, and the minutes sum to the totals.
TEST_F(CliRunInRecords, ThreeVirtualRunsOfOneChainFaultsAndSeedStoreTheSameRows) {
    std::vector<std::string> dumps, outs;
    for (const char *store : {"one.sqlite", "two.sqlite", "three.sqlite"}) {
        const auto run = runCli({"run-in", "--simulate", "3", "--fault", "2:drop=0.02", "--fault",
                                 "3:garbage", "--virtual-time", "--duration", "6h",
                                 "--max-timeouts", "1000", "--results", file(store)},
                                300000);
        ASSERT_NE(run.status, -1) << run.err;
        ASSERT_NE(run.status, 2) << run.err;
        dumps.push_back(storeDump(file(store)));
        outs.push_back(run.out);
        EXPECT_EQ(sumOf(file(store), "SELECT SUM(sent) FROM minutes"),
                  sumOf(file(store), "SELECT SUM(sent) FROM cameras"))
            << store;
        // Each camera's minutes one by one, from the first to its last, none missing.
        EXPECT_EQ(sumOf(file(store),
                        "SELECT SUM(missing) FROM (SELECT MAX(start_us) / 60000000 + "
                        "1 - COUNT(*) AS missing FROM minutes GROUP BY position)"),
                  0)
            << store;
        EXPECT_GE(sumOf(file(store), "SELECT COUNT(*) FROM minutes"), 3 * 6 * 60) << store;
    }
    ASSERT_NE(dumps[0].find("failures "), std::string::npos) << "the faults made failures";
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(dumps[2], dumps[0]);
    EXPECT_EQ(outs[1], outs[0]);
    EXPECT_EQ(outs[2], outs[0]);
}

// A store that opens but refuses every write (as a server that goes away does): the run goes
// on, its verdicts are given, and it ends with status 2 saying its results are not recorded.
TEST_F(CliRunInRecords, AStoreThatCannotBeWrittenEndsTheRunWithStatusTwoAndSaysSo) {
    {
        results::Store store(file("refusing.sqlite").toStdString());
        ASSERT_TRUE(store.ok()) << store.error();
    }
    const QString name = QStringLiteral("refuse");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file("refusing.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery refuse(db);
        ASSERT_TRUE(refuse.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON runs BEGIN SELECT RAISE(ABORT, "
                           "'refused by the test'); END")));
    }
    QSqlDatabase::removeDatabase(name);
    const auto run = runCli({"run-in", "--simulate", "2", "--virtual-time", "--cycles", "1",
                             "--results", file("refusing.sqlite")});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("not all recorded"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("refused by the test"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("camera 1 on simulated chain\tpass"), std::string::npos) << run.out;
}

// A silent camera makes each tick wait ten seconds for it: the store follows the run's clock
// second by second during those waits too, so a killed station loses at most a second.
TEST_F(CliRunInRecords, TheStoreFollowsTheRunsClockDuringALongWaitForASilentCamera) {
    clitest::SimProcess sim({"--cameras", "2", "--fault", "2:silent"});
    ASSERT_FALSE(sim.device().empty());
    std::set<long> seconds;  // whole seconds of the run's clock the store was seen at
    const auto run = clitest::interruptWhen(
        {"run-in", "--port", QString::fromStdString(sim.device()), "--duration", "72h", "--results",
         file("results.sqlite")},
        [&] {
            for (int look = 0; look < 600 && seconds.size() < 4; ++look, QThread::msleep(50)) {
                const double elapsed = storedElapsed(file("results.sqlite"));
                // Inside the first tick's wait for camera 2 (from about 1 s to 11 s).
                if (elapsed > 1.5 && elapsed < 10.5) seconds.insert(static_cast<long>(elapsed));
            }
            return seconds.size() >= 4;
        });
    EXPECT_GE(seconds.size(), 4u) << "seconds of the wait the store was seen at";
    EXPECT_EQ(run.status, 2) << run.err;
}
