#include "results/store.h"

#include <unistd.h>

#include <QDateTime>
#include <QSqlError>
#include <QSysInfo>
#include <atomic>

#include "results/store_connection.h"

namespace results {

namespace {

// PostgreSQL's text holds no NUL character; a record with one keeps the rest.
QVariant text(const std::string &value) {
    QString text = QString::fromStdString(value);
    text.remove(QChar(u'\0'));
    return text;
}
QVariant number(std::int64_t value) {
    return QVariant::fromValue<qlonglong>(value);
}

std::atomic<std::int64_t> clockOffset{0};

std::vector<QVariant> runRow(const RunInfo &run) {
    return {number(run.id),
            text(run.kind),
            text(run.started),
            text(run.ended),
            text(run.endCondition),
            text(run.rules),
            text(runStateName(run.state)),
            run.elapsedSeconds,
            number(run.cycles),
            QSysInfo::machineHostName(),
            number(::getpid()),
            number(0)};  // the heartbeat, set on the store's clock as the row is written
}

void appendLatency(std::vector<QVariant> &row, const LatencyStats &stats) {
    row.insert(row.end(),
               {number(stats.count()), number(stats.minUs()), number(stats.percentileUs(0.5)),
                number(stats.percentileUs(0.99)), number(stats.maxUs()), text(stats.encode())});
}

std::vector<QVariant> cameraRow(std::int64_t runId, int position, const Tally &tally) {
    const Unit &unit = tally.unit();
    const Counters &c = tally.counters();
    std::vector<QVariant> row = {number(runId),
                                 position,
                                 text(unit.link),
                                 unit.address,
                                 text(unit.version),
                                 text(unit.id),
                                 text(encodeRules(tally.rules())),
                                 tally.failed() ? 1 : 0,
                                 number(tally.failureCount())};
    for (const CounterColumn &counter : kCounterColumns)
        row.push_back(number(c.*counter.field));
    row.push_back(text(encodeCodes(c.errorsByCode)));
    appendLatency(row, tally.ackLatency());
    appendLatency(row, tally.completionLatency());
    const auto &first = tally.firstFailure();
    row.insert(
        row.end(),
        {number(first ? first->timeUs : -1), text(first ? failureKindName(first->kind) : ""),
         text(first ? first->record : ""), text(encodeNumbers(tally.state().recentTimeouts))});
    return row;
}

std::vector<QVariant> minuteRow(std::int64_t runId, int position, const Tally::Minute &m) {
    return {number(runId),
            position,
            number(m.startUs),
            number(m.medianUs),
            number(m.maxUs),
            m.failures,
            number(m.completionMedianUs),
            number(m.completionMaxUs),
            number(m.sent)};
}

std::vector<QVariant> stepRow(std::int64_t runId, const StepResult &s) {
    return {number(runId),       s.position,          number(s.value),    number(s.sent),
            number(s.ackInTime), number(s.completed), number(s.failures), number(s.ackMedianUs),
            number(s.ackMaxUs)};
}

}  // namespace

std::int64_t machineSeconds() {
    return QDateTime::currentSecsSinceEpoch() + clockOffset.load();
}

void setMachineClockOffsetForTesting(std::int64_t seconds) {
    clockOffset = seconds;
}

Store::Store(const std::string &location) : connection_(std::make_unique<Connection>()) {
    openConnection(*connection_, location);
}

Store::~Store() = default;

bool Store::ok() const {
    return connection_->open;
}
const std::string &Store::error() const {
    return connection_->error;
}
bool Store::isPostgreSql() const {
    return connection_->postgres;
}

void Store::setPageLimitForTesting(int pages) {
    if (!ok() || isPostgreSql()) return;
    const int limit = pages > 0 ? pages : 1073741823;
    QSqlQuery query(connection_->db);
    query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(limit));
}

// A wider point of the tally for minutes the store does not hold one by one. A point that
// begins before the last write stands for its minutes written then as well (their rows go);
// one that reaches into the minutes written one by one leaves their counts to them.
static bool savePoint(Store::Connection &c, std::int64_t runId, int position, Tally::Minute point,
                      std::int64_t end, std::int64_t mark, std::int64_t firstKept,
                      const std::vector<Tally::Minute> &unwritten,
                      const std::vector<Tally::Minute> &recent) {
    if (point.startUs < mark &&
        !c.exec(QStringLiteral("DELETE FROM minutes WHERE run_id = ? AND position = ? AND "
                               "start_us > ? AND start_us < ?"),
                {number(runId), position, number(point.startUs), number(end)}))
        return false;
    for (const auto *kept : {&unwritten, &recent})
        for (const Tally::Minute &minute : *kept) {
            if (minute.startUs < firstKept || minute.startUs >= end) continue;
            if (kept == &unwritten &&
                minute.startUs >= (recent.empty() ? end : recent.front().startUs))
                continue;  // written from the recent minutes: taken off once
            point.sent -= minute.sent;
            point.failures -= minute.failures;
        }
    return c.upsert(schema::kMinutes, minuteRow(runId, position, point));
}

// The minutes of one camera the store does not hold yet, and the minute under way again: the
// minutes kept for a late write (`unwritten`), then the tally's newest minutes one by one.
// Minutes older than both that were never written (a store away for longer than the recorder
// keeps minutes) are written as the wider points the tally holds for them.
static bool saveMinutes(Store::Connection &c, std::int64_t runId, int position, const Tally &tally,
                        const std::vector<Tally::Minute> &unwritten, std::int64_t &mark) {
    const auto &recent = tally.recentMinutes();
    const std::int64_t firstRecent = recent.empty() ? INT64_MAX : recent.front().startUs;
    const std::int64_t firstKept =
        unwritten.empty() ? firstRecent : std::min(firstRecent, unwritten.front().startUs);
    for (const Tally::Minute &point : tally.minutes()) {
        const std::int64_t end = point.startUs + point.minutes * Tally::kMinuteUs;
        if (end <= mark || point.startUs >= firstKept) continue;
        if (!savePoint(c, runId, position, point, end, mark, firstKept, unwritten, recent))
            return false;
    }
    for (const Tally::Minute &minute : unwritten) {
        if (minute.startUs + Tally::kMinuteUs < mark || minute.startUs >= firstRecent) continue;
        if (!c.upsert(schema::kMinutes, minuteRow(runId, position, minute))) return false;
    }
    for (const Tally::Minute &minute : recent) {
        if (minute.startUs + Tally::kMinuteUs < mark) continue;
        if (!c.upsert(schema::kMinutes, minuteRow(runId, position, minute))) return false;
    }
    if (!recent.empty()) mark = recent.back().startUs + Tally::kMinuteUs;
    return true;
}

// Everything new of one run: its row, its cameras' rows, the failures and minute points the
// store does not hold yet, and the minute under way again.
static bool saveRun(Store::Connection &c, const StoredRun &run, WriteMarks &marks) {
    if (!c.upsert(schema::kRuns, runRow(run.info))) return false;
    // The run's heartbeat on the store's clock: no station's own clock, right or not, decides
    // whether a run is still going.
    if (!c.exec(QStringLiteral("UPDATE runs SET saved_at = %1 WHERE id = ?").arg(c.storeNowSql()),
                {number(run.info.id)}))
        return false;
    marks.failures.resize(run.cameras.size(), 0);
    marks.minutes.resize(run.cameras.size(), 0);
    for (std::size_t i = 0; i < run.cameras.size(); ++i) {
        const Tally &tally = run.cameras[i];
        const int position = static_cast<int>(i);
        if (!c.upsert(schema::kCameras, cameraRow(run.info.id, position, tally))) return false;
        const auto &failures = tally.failures();
        for (std::size_t f = marks.failures[i]; f < failures.size(); ++f) {
            const Failure &failure = failures[f];
            if (!c.upsert(
                    schema::kFailures,
                    {number(run.info.id), position, static_cast<int>(f), number(failure.timeUs),
                     text(failureKindName(failure.kind)), text(failure.record)}))
                return false;
        }
        marks.failures[i] = failures.size();
        static const std::vector<Tally::Minute> kNone;
        const auto &unwritten = i < run.unwrittenMinutes.size() ? run.unwrittenMinutes[i] : kNone;
        if (!saveMinutes(c, run.info.id, position, tally, unwritten, marks.minutes[i]))
            return false;
    }
    for (const StepResult &step : run.info.steps)
        if (!c.upsert(schema::kSteps, stepRow(run.info.id, step))) return false;
    return true;
}

bool Store::save(const std::vector<const StoredRun *> &runs, std::vector<WriteMarks> &marks) {
    Connection &c = *connection_;
    if (!c.open) return false;
    std::vector<WriteMarks> moved = marks;
    moved.resize(runs.size());
    if (!c.db.transaction())
        return c.fail(QStringLiteral("cannot begin a transaction"), c.db.lastError());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (!saveRun(c, *runs[r], moved[r])) {
            const std::string why = c.error;
            c.db.rollback();
            c.error = why;
            return false;
        }
    }
    if (!c.db.commit()) {
        c.fail(QStringLiteral("cannot commit"), c.db.lastError());
        c.db.rollback();
        return false;
    }
    marks = std::move(moved);
    return true;
}

}  // namespace results
