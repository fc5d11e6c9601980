// Reading runs back: the list, one run with its cameras' tallies, and the runs a program that
// is gone left running.
#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <cerrno>

#include "results/store_connection.h"

namespace results {

namespace {

constexpr std::int64_t kSilentSeconds = 60;  // a writer silent this long is taken for gone

// A row read by column name, so the reads follow the schema's table and not positions.
class Row {
public:
    // Keeps a reference to the query, so the query must outlive the Row. The values are those of
    // the row the query stands on now: after the next next(), the same Row reads the new one.
    explicit Row(const QSqlQuery &query) : query_(query), record_(query.record()) {}
    QVariant value(const char *name) const {
        // A name the query did not select has index -1 and gives an invalid QVariant, which text()
        // turns into "" and number() into 0, so a misspelt column raises no error here.
        return query_.value(record_.indexOf(QLatin1String(name)));
    }
    std::string text(const char *name) const { return value(name).toString().toStdString(); }
    std::int64_t number(const char *name) const { return value(name).toLongLong(); }

private:
    const QSqlQuery &query_;
    QSqlRecord record_;
};

// Selects the whole table, so besides what runFrom() reads the rows carry host, pid and saved_at,
// which writerGone() and markInterrupted() need.
QString runColumns() {
    return schema::columnNames(schema::kRuns).join(QStringLiteral(", "));
}

RunInfo runFrom(const Row &row) {
    RunInfo run;
    run.id = row.number("id");
    run.kind = row.text("kind");
    run.started = row.text("started");
    run.ended = row.text("ended");
    run.endCondition = row.text("end_condition");
    run.rules = row.text("rules");
    // A state name that runStateFromName() does not know reads as interrupted, so the run still
    // loads.
    run.state = runStateFromName(row.text("state")).value_or(RunState::Interrupted);
    run.elapsedSeconds = row.value("elapsed_seconds").toDouble();
    run.cycles = row.number("cycles");
    return run;
}

// Fills what the camera's own row holds. The failures and minutes stay empty here, and loadRun()
// appends them from their tables. Latency comes from the histograms alone; the count, median and
// p99 columns beside them are not read.
Tally::State stateFrom(const Row &row) {
    Tally::State state;
    Counters &c = state.counters;
    for (const CounterColumn &counter : kCounterColumns)
        c.*counter.field = row.number(counter.column);
    c.errorsByCode = decodeCodes(row.text("errors_by_code"));
    state.ack = LatencyStats::decode(row.text("ack_histogram"));
    state.completion = LatencyStats::decode(row.text("completion_histogram"));
    state.failed = row.number("failed") != 0;
    state.failureCount = row.number("failure_count");
    // Zero is a valid failure time, so only a negative one leaves firstFailure empty.
    if (row.number("first_failure_us") >= 0) {
        state.firstFailure = Failure{row.number("first_failure_us"),
                                     failureKindFromName(row.text("first_failure_kind")),
                                     row.text("first_failure_record")};
    }
    state.recentTimeouts = decodeNumbers(row.text("recent_timeouts"));
    return state;
}

// Whether the program that wrote a running run is gone: on this machine its process has
// ended; elsewhere its heartbeat has been silent for a minute of the store's clock
// (`silent_seconds`), whatever this machine's clock says.
bool writerGone(const Row &row) {
    const std::int64_t pid = row.number("pid");
    const bool here = row.value("host").toString() == QSysInfo::machineHostName();
    // This program's own runs are never taken for abandoned, however old their last save is.
    if (here && pid == ::getpid()) return false;
    // Signal 0 only asks whether the process exists. ESRCH alone proves it is gone: a process of
    // another user gives EPERM and counts as alive. Zero and negative pids are kept out because
    // kill() takes them for process groups.
    if (here && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    // Reached for other hosts, and also for a pid still in use here, which may by now belong to
    // another program. 60 silent seconds still count as alive, 61 as gone.
    return row.number("silent_seconds") > kSilentSeconds;
}

}  // namespace

std::vector<RunInfo> Store::listRuns() {
    std::vector<RunInfo> runs;
    QSqlQuery query(connection_->db);
    if (!ok() ||
        !query.exec(QStringLiteral("SELECT %1 FROM runs ORDER BY id DESC").arg(runColumns()))) {
        // The second ok() tells a query that failed just now, which is reported, from a store that
        // was already unusable, which is not reported again. Both give an empty list.
        if (ok()) connection_->fail(QStringLiteral("cannot list the runs"), query.lastError());
        return runs;
    }
    while (query.next())
        runs.push_back(runFrom(Row(query)));
    return runs;
}

std::optional<StoredRun> Store::loadRun(std::int64_t id) {
    Connection &c = *connection_;
    if (!ok()) return std::nullopt;
    QSqlQuery query(c.db);
    query.prepare(QStringLiteral("SELECT %1 FROM runs WHERE id = ?").arg(runColumns()));
    query.addBindValue(QVariant::fromValue<qlonglong>(id));
    if (!query.exec()) {
        c.fail(QStringLiteral("cannot read run %1").arg(id), query.lastError());
        return std::nullopt;
    }
    // An unknown id gives nullopt like a failed query does, but without a call to fail().
    if (!query.next()) return std::nullopt;
    StoredRun run{runFrom(Row(query)), {}};

    // Three lists in step: index i is the same camera in each. The tallies are built from them
    // last, when each state has its failures and minutes.
    std::vector<Unit> units;
    std::vector<VerdictRules> rules;
    std::vector<Tally::State> states;
    // A failed query is reported and still returned. Its next() is false, so the loop over it ends
    // at once and the run is returned without those rows.
    const auto select = [&](const schema::Table &table, const char *order) {
        QSqlQuery q(c.db);
        q.prepare(schema::selectSql(table, order));
        q.addBindValue(QVariant::fromValue<qlonglong>(id));
        if (!q.exec()) c.fail(QStringLiteral("cannot read run %1").arg(id), q.lastError());
        return q;
    };
    // Sorted by position because at() below uses a position as the index into states, which holds
    // only while positions count up from 0 without gaps.
    for (QSqlQuery q = select(schema::kCameras, "position"); q.next();) {
        const Row row(q);
        units.push_back({row.text("link"), static_cast<int>(row.number("address")),
                         row.text("version"), row.text("unit_id")});
        rules.push_back(decodeRules(row.text("rules")));
        states.push_back(stateFrom(row));
    }
    // Gives null for a position without a camera row, and the callers then skip the row. A
    // negative position becomes a huge unsigned number and fails the same bounds check. The
    // pointer stays valid because states no longer grows.
    const auto at = [&](const Row &row) -> Tally::State * {
        const auto position = static_cast<std::size_t>(row.number("position"));
        return position < states.size() ? &states[position] : nullptr;
    };
    for (QSqlQuery q = select(schema::kFailures, "position, seq"); q.next();) {
        const Row row(q);
        if (Tally::State *state = at(row))
            state->failures.push_back(
                {row.number("time_us"), failureKindFromName(row.text("kind")), row.text("record")});
    }
    // Oldest first, because the Tally constructor replays these rows in order to rebuild its
    // recent minutes and its points.
    for (QSqlQuery q = select(schema::kMinutes, "position, start_us"); q.next();) {
        const Row row(q);
        if (Tally::State *state = at(row))
            state->minutes.push_back(
                {row.number("start_us"), row.number("median_us"), row.number("max_us"),
                 static_cast<int>(row.number("failures")), row.number("completion_median_us"),
                 row.number("completion_max_us"), row.number("sent")});
    }
    // Steps belong to the run and carry their camera's position themselves, so they need no lookup
    // through at().
    for (QSqlQuery q = select(schema::kSteps, "position, value"); q.next();) {
        const Row row(q);
        run.info.steps.push_back({static_cast<int>(row.number("position")), row.number("value"),
                                  row.number("sent"), row.number("ack_in_time"),
                                  row.number("completed"), row.number("failures"),
                                  row.number("ack_median_us"), row.number("ack_max_us")});
    }
    for (std::size_t i = 0; i < states.size(); ++i)
        run.cameras.emplace_back(units[i], rules[i], std::move(states[i]));
    return run;
}

std::vector<RunInfo> Store::markInterrupted() {
    std::vector<RunInfo> interrupted;
    Connection &c = *connection_;
    QSqlQuery query(c.db);
    // The silence is computed by the database from storeNowSql(), and writerGone() finds it under
    // its alias like any stored column.
    if (!ok() || !query.exec(QStringLiteral("SELECT %1, %2 - saved_at AS silent_seconds FROM runs "
                                            "WHERE state IN ('running', 'paused')")
                                 .arg(runColumns(), c.storeNowSql())))
        return interrupted;
    // The saved_at each run was judged by, index for index with `interrupted`; the update below
    // compares against it.
    std::vector<std::int64_t> heartbeats;
    while (query.next()) {
        const Row row(query);
        if (!writerGone(row)) continue;
        RunInfo run = runFrom(row);
        run.state = RunState::Interrupted;
        interrupted.push_back(run);
        heartbeats.push_back(row.number("saved_at"));
    }
    // A run whose owner wrote it meanwhile is its owner's still.
    std::vector<RunInfo> marked;
    for (std::size_t i = 0; i < interrupted.size(); ++i) {
        QSqlQuery update(c.db);
        // The update takes effect only if saved_at is still the value read above. If it was 1000
        // and the owner has since saved at 1030, no row matches and the run keeps its state.
        update.prepare(
            QStringLiteral("UPDATE runs SET state = ? WHERE id = ? AND saved_at = ? "
                           "AND state IN ('running', 'paused')"));
        update.addBindValue(QString::fromLatin1(runStateName(RunState::Interrupted)));
        update.addBindValue(QVariant::fromValue<qlonglong>(interrupted[i].id));
        update.addBindValue(QVariant::fromValue<qlonglong>(heartbeats[i]));
        // Only runs whose row really changed are returned; a failed update leaves its run out as
        // well.
        if (update.exec() && update.numRowsAffected() > 0) marked.push_back(interrupted[i]);
    }
    return marked;
}

}  // namespace results
