// A tally over a long run: its points stay bounded by joining neighbours, still cover the whole
// run and keep every count; the store still gets every minute, and minutes the tally holds only
// as wider points (a store away for hours) arrive as those points, counts kept.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>
#include <numeric>

#include "results/plot.h"
#include "results/store.h"

namespace {

using results::Tally;
constexpr std::int64_t kMinute = Tally::kMinuteUs;

// `minutes` minutes of a camera's run, each with a few commands, latencies that rise with the
// minute, and a time-out every seventh minute; `from` lets a run go on in steps.
void runMinutes(Tally &tally, int from, int minutes) {
    for (int m = from; m < from + minutes; ++m) {
        for (int i = 0; i < 3; ++i) {
            const std::int64_t now = m * kMinute + i * 1'000'000;
            tally.sent(now);
            tally.acknowledged(now + 1000, 1000 + m);
        }
        if (m % 7 == 0) tally.timedOut(m * kMinute + 5'000'000, "no reply");
    }
}

Tally camera() {
    results::VerdictRules rules;
    rules.maxTimeoutsPerThousand = -1;
    return Tally({"/dev/ttyUSB0", 1, "", ""}, rules);
}

template <typename Field>
std::int64_t sumOf(const std::vector<Tally::Minute> &points, Field field) {
    return std::accumulate(points.begin(), points.end(), std::int64_t{0},
                           [&](std::int64_t sum, const Tally::Minute &p) { return sum + p.*field; });
}

// Points in the order of the run's clock from its start to its end, all of one width, and side
// by side where every minute had events (`everyMinute`).
void expectPointsCoverTheRun(const std::vector<Tally::Minute> &points, int minutes,
                             bool everyMinute = true) {
    ASSERT_FALSE(points.empty());
    const int width = points.front().minutes;
    EXPECT_EQ(points.front().startUs, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].minutes, width) << i;
        EXPECT_EQ(points[i].startUs % (width * kMinute), 0) << i;
        if (i > 0) {
            EXPECT_GT(points[i].startUs, points[i - 1].startUs) << i;
        }
        if (everyMinute) {
            EXPECT_EQ(points[i].startUs, static_cast<std::int64_t>(i) * width * kMinute) << i;
        }
    }
    const std::int64_t end = points.back().startUs + width * kMinute;
    EXPECT_GE(end, minutes * kMinute);
    EXPECT_LT(points.back().startUs, minutes * kMinute);
}

TEST(LongRun, SeventyTwoHoursHoldBoundedPointsThatCoverTheRunAndKeepEveryCount) {
    Tally tally = camera();
    runMinutes(tally, 0, 72 * 60);
    const auto &points = tally.minutes();
    EXPECT_EQ(points.size(), 540u);
    EXPECT_EQ(points.front().minutes, 8);
    expectPointsCoverTheRun(points, 72 * 60);
    EXPECT_EQ(sumOf(points, &Tally::Minute::failures), tally.failureCount());
    EXPECT_EQ(sumOf(points, &Tally::Minute::sent), tally.counters().sent);
    EXPECT_EQ(points.back().maxUs, tally.ackLatency().maxUs());
    // Each point's median lies among its minutes' latencies.
    for (const Tally::Minute &p : points) {
        const std::int64_t first = 1000 + p.startUs / kMinute;
        EXPECT_GE(p.medianUs, first * 98 / 100);
        EXPECT_LE(p.medianUs, (first + p.minutes) * 102 / 100);
    }
    // The newest four hours minute by minute, for the store.
    const auto &recent = tally.recentMinutes();
    ASSERT_EQ(recent.size(), Tally::kRecentMinutes);
    EXPECT_EQ(recent.back().startUs, (72 * 60 - 1) * kMinute);
    EXPECT_EQ(recent.front().startUs, (72 * 60 - 240) * kMinute);
    EXPECT_EQ(recent.back().sent, 3);
    // A copy holds its places whole, so copies made later in a run take no more memory.
    const Tally copy = camera();
    EXPECT_GE(copy.minutes().capacity(), Tally::kMaxPoints);
    EXPECT_GE(Tally(copy).recentMinutes().capacity(), Tally::kRecentMinutes);
}

TEST(LongRun, ThePlotsOfSeventyTwoHoursSpanTheRunAndCountEveryFailure) {
    Tally tally = camera();
    runMinutes(tally, 0, 72 * 60);
    const results::Figure failures = results::failuresFigure(tally, 420, 150);
    int bars = 0;
    double rightmost = 0;
    for (const results::Shape &shape : failures.shapes) {
        if (shape.kind == results::Shape::Kind::Bar) {
            ++bars;
            rightmost = std::max(rightmost, shape.points[1].first);
        }
        if (shape.kind == results::Shape::Kind::Text && shape.text.starts_with("per ")) {
            EXPECT_EQ(shape.text, "per 16 minutes") << "two points of 8 minutes a column";
        }
    }
    EXPECT_EQ(bars, 270) << "a bar a column: every point has a time-out";
    const results::Figure latency = results::latencyFigure(tally, 420, 150);
    std::vector<std::pair<double, double>> line;  // the longest line: a value a column
    for (const results::Shape &shape : latency.shapes)
        if (shape.kind == results::Shape::Kind::Polyline && shape.points.size() > line.size())
            line = shape.points;
    ASSERT_EQ(line.size(), 270u);
    // The last column starts one column before the right end of the time axis.
    EXPECT_NEAR(line.back().first, rightmost - (rightmost - line.front().first) / 270, 1.5);
}

// A tally resumed from the store's rows (a point a minute) holds the points the live tally held.
TEST(LongRun, ATallyResumedFromEveryMinuteHoldsTheSamePoints) {
    Tally live = camera();
    runMinutes(live, 0, 30 * 60);
    Tally::State rows;
    for (int m = 0; m < 30 * 60; ++m) {
        Tally one = camera();
        runMinutes(one, m, 1);
        rows.minutes.push_back(one.minutes().back());
    }
    const Tally resumed(live.unit(), live.rules(), rows);
    ASSERT_EQ(resumed.minutes().size(), live.minutes().size());
    for (std::size_t i = 0; i < live.minutes().size(); ++i) {
        const Tally::Minute &a = resumed.minutes()[i], &b = live.minutes()[i];
        EXPECT_EQ(a.startUs, b.startUs);
        EXPECT_EQ(a.minutes, b.minutes);
        EXPECT_EQ(a.medianUs, b.medianUs);
        EXPECT_EQ(a.maxUs, b.maxUs);
        EXPECT_EQ(a.failures, b.failures);
        EXPECT_EQ(a.sent, b.sent);
    }
    EXPECT_EQ(resumed.recentMinutes().size(), Tally::kRecentMinutes);
    EXPECT_EQ(resumed.recentMinutes().back().startUs, live.recentMinutes().back().startUs);
}

struct Row {
    std::int64_t startUs = 0, failures = 0, sent = 0;
};

// A camera's run written to a fresh SQLite store after each step (the minutes run by then);
// the minute rows as the store holds them, and the run as it reads it back.
struct Saved {
    Tally tally = camera();
    std::vector<Row> rows;
    std::optional<results::StoredRun> loaded;
};

Saved saveInSteps(const std::vector<int> &steps) {
    QTemporaryDir dir;
    const std::string location = dir.filePath(QStringLiteral("results.sqlite")).toStdString();
    Saved saved;
    {
        results::Store store(location);
        EXPECT_TRUE(store.ok()) << store.error();
        results::StoredRun run{{}, {camera()}};
        run.info.id = 7;
        run.info.kind = "run-in";
        std::vector<results::WriteMarks> marks(1);
        int done = 0;
        for (int upTo : steps) {
            runMinutes(run.cameras[0], done, upTo - done);
            done = upTo;
            EXPECT_TRUE(store.save({&run}, marks)) << store.error();
        }
        saved.tally = run.cameras[0];
        saved.loaded = store.loadRun(7);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(QString::fromStdString(location));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT start_us, failures, sent FROM minutes WHERE run_id = 7 ORDER BY start_us")));
        while (q.next())
            saved.rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(),
                                  q.value(2).toLongLong()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return saved;
}

void expectCountsKept(const Saved &saved) {
    std::int64_t failures = 0, sent = 0;
    for (const Row &row : saved.rows)
        failures += row.failures, sent += row.sent;
    EXPECT_EQ(failures, saved.tally.failureCount());
    EXPECT_EQ(sent, saved.tally.counters().sent);
    ASSERT_TRUE(saved.loaded.has_value());
    const Tally &back = saved.loaded->cameras[0];
    EXPECT_EQ(sumOf(back.minutes(), &Tally::Minute::failures), saved.tally.failureCount());
    EXPECT_EQ(sumOf(back.minutes(), &Tally::Minute::sent), saved.tally.counters().sent);
}

// Written every hour of twenty: every minute is a row, though the tally holds wider points.
TEST(LongRun, TheStoreKeepsEveryMinuteOfARunLongerThanThePoints) {
    std::vector<int> hourly;
    for (int h = 1; h <= 20; ++h)
        hourly.push_back(h * 60);
    const Saved saved = saveInSteps(hourly);
    EXPECT_EQ(saved.tally.minutes().front().minutes, 2);
    ASSERT_EQ(saved.rows.size(), 1200u);
    for (std::size_t m = 0; m < saved.rows.size(); ++m)
        ASSERT_EQ(saved.rows[m].startUs, static_cast<std::int64_t>(m) * kMinute);
    expectCountsKept(saved);
    expectPointsCoverTheRun(saved.loaded->cameras[0].minutes(), 1200);
}

// Written after the first hour and then only at the twentieth: the minutes the tally no longer
// holds one by one come as its two-minute points, the last four hours minute by minute.
TEST(LongRun, MinutesTheTallyHoldsOnlyAsPointsAreWrittenAsThoseWithTheirCounts) {
    const Saved saved = saveInSteps({60, 1200});
    ASSERT_EQ(saved.rows.size(), 60u + (960 - 60) / 2 + 240);
    EXPECT_EQ(saved.rows[60].startUs, 60 * kMinute);
    EXPECT_EQ(saved.rows[61].startUs, 62 * kMinute);
    EXPECT_EQ(saved.rows[60 + 450].startUs, 960 * kMinute);
    expectCountsKept(saved);
    expectPointsCoverTheRun(saved.loaded->cameras[0].minutes(), 1200, false);
}

// Written at minutes that fall inside the tally's wider points, at the last write and where its
// newest minutes begin: the points that cross those minutes keep their counts, none twice.
TEST(LongRun, PointsAcrossTheLastWriteOrTheNewestMinutesKeepEveryCountOnce) {
    for (const std::vector<int> &steps :
         {std::vector<int>{61, 1200}, std::vector<int>{60, 1201}, std::vector<int>{61, 1201}}) {
        SCOPED_TRACE(std::to_string(steps[0]) + " then " + std::to_string(steps[1]));
        const Saved saved = saveInSteps(steps);
        expectCountsKept(saved);
    }
}

}  // namespace
