/*
 * Turns one column list per table into the SQL that creates, writes and reads it, so that a column
 * added to a list reaches all of these statements. Column order carries meaning: the first
 * keyColumns entries form the primary key and the conflict target of the upsert, and the
 * placeholders follow the list from first to last. columnNames() feeds each of the statement
 * builders, which only return text and never touch a database.
 */
#include "results/store_schema.h"

namespace results::schema {

namespace {

// clang-format off
constexpr Column kRunColumns[] = {
    {"id",              "BIGINT NOT NULL"},
    {"kind",            "TEXT NOT NULL"},
    {"started",         "TEXT NOT NULL"},
    {"ended",           "TEXT NOT NULL"},
    {"end_condition",   "TEXT NOT NULL"},
    {"rules",           "TEXT NOT NULL"},
    {"state",           "TEXT NOT NULL"},
    {"elapsed_seconds", "DOUBLE PRECISION NOT NULL"},
    {"cycles",          "BIGINT NOT NULL"},
    {"host",            "TEXT NOT NULL"},
    {"pid",             "BIGINT NOT NULL"},
    {"saved_at",        "BIGINT NOT NULL"},  // seconds since the Unix epoch
};

// Latency is held twice: as plain figures (count, min, median, p99, max) and as the encoded
// histogram, from which the reading side rebuilds its statistics. run_id and position must stay in
// front, as they are the key.
constexpr Column kCameraColumns[] = {
    {"run_id",               "BIGINT NOT NULL"},
    {"position",             "INTEGER NOT NULL"},
    {"link",                 "TEXT NOT NULL"},
    {"address",              "INTEGER NOT NULL"},
    {"version",              "TEXT NOT NULL"},
    {"unit_id",              "TEXT NOT NULL"},
    {"rules",                "TEXT NOT NULL"},
    {"failed",               "INTEGER NOT NULL"},
    {"failure_count",        "BIGINT NOT NULL"},
    {"sent",                 "BIGINT NOT NULL"},
    {"ack_in_time",          "BIGINT NOT NULL"},
    {"completed",            "BIGINT NOT NULL"},
    {"timeouts",             "BIGINT NOT NULL"},
    {"wrong_address",        "BIGINT NOT NULL"},
    {"missing_ack",          "BIGINT NOT NULL"},
    {"garbage",              "BIGINT NOT NULL"},
    {"moves_confirmed",      "BIGINT NOT NULL"},
    {"moves_unconfirmed",    "BIGINT NOT NULL"},
    {"errors_by_code",       "TEXT NOT NULL"},
    {"ack_count",            "BIGINT NOT NULL"},
    {"ack_min_us",           "BIGINT NOT NULL"},
    {"ack_median_us",        "BIGINT NOT NULL"},
    {"ack_p99_us",           "BIGINT NOT NULL"},
    {"ack_max_us",           "BIGINT NOT NULL"},
    {"ack_histogram",        "TEXT NOT NULL"},
    {"completion_count",     "BIGINT NOT NULL"},
    {"completion_min_us",    "BIGINT NOT NULL"},
    {"completion_median_us", "BIGINT NOT NULL"},
    {"completion_p99_us",    "BIGINT NOT NULL"},
    {"completion_max_us",    "BIGINT NOT NULL"},
    {"completion_histogram", "TEXT NOT NULL"},
    {"first_failure_us",     "BIGINT NOT NULL"},  // -1 while the camera passes
    {"first_failure_kind",   "TEXT NOT NULL"},
    {"first_failure_record", "TEXT NOT NULL"},
    {"recent_timeouts",      "TEXT NOT NULL"},
};

// seq is the third part of the key, which lets one camera keep several failures in a run and gives
// the order they are read back in.
constexpr Column kFailureColumns[] = {
    {"run_id",   "BIGINT NOT NULL"},
    {"position", "INTEGER NOT NULL"},
    {"seq",      "INTEGER NOT NULL"},
    {"time_us",  "BIGINT NOT NULL"},
    {"kind",     "TEXT NOT NULL"},
    {"record",   "TEXT NOT NULL"},
};

// With start_us in the key, writing the same minute of a camera again updates its row instead of
// adding a second one.
constexpr Column kMinuteColumns[] = {
    {"run_id",               "BIGINT NOT NULL"},
    {"position",             "INTEGER NOT NULL"},
    {"start_us",             "BIGINT NOT NULL"},
    {"median_us",            "BIGINT NOT NULL"},
    {"max_us",               "BIGINT NOT NULL"},
    {"failures",             "INTEGER NOT NULL"},
    {"completion_median_us", "BIGINT NOT NULL"},
    {"completion_max_us",    "BIGINT NOT NULL"},
    {"sent",                 "BIGINT NOT NULL"},
};
// Added in layout 2: what a sweep measured at each of its values, camera by camera.
constexpr Column kStepColumns[] = {
    {"run_id",        "BIGINT NOT NULL"},
    {"position",      "INTEGER NOT NULL"},
    {"value",         "BIGINT NOT NULL"},
    {"sent",          "BIGINT NOT NULL"},
    {"ack_in_time",   "BIGINT NOT NULL"},
    {"completed",     "BIGINT NOT NULL"},
    {"failures",      "BIGINT NOT NULL"},
    {"ack_median_us", "BIGINT NOT NULL"},
    {"ack_max_us",    "BIGINT NOT NULL"},
};
// clang-format on

QString joined(const Table &table, int from, const char *format) {
    // arg() replaces every %1 in the format, so "%1 = excluded.%1" gives "kind = excluded.kind"
    // for the column kind. Columns before `from` are left out.
    QStringList parts;
    for (int i = from; i < static_cast<int>(table.columns.size()); ++i)
        parts << QString::fromLatin1(format).arg(QLatin1String(table.columns[i].name));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// The last number is how many leading columns make the key: here id alone, for cameras run_id and
// position, and for the other three tables one more column after those two.
const Table kRuns{"runs", kRunColumns, 1};
const Table kCameras{"cameras", kCameraColumns, 2};
const Table kFailures{"failures", kFailureColumns, 3};
const Table kMinutes{"minutes", kMinuteColumns, 3};
const Table kSteps{"steps", kStepColumns, 3};
// The size is also part of the declaration in the header, so a further table needs both changed.
const Table *const kTables[5] = {&kRuns, &kCameras, &kFailures, &kMinutes, &kSteps};

QStringList columnNames(const Table &table) {
    QStringList names;
    for (const Column &column : table.columns)
        names << QLatin1String(column.name);
    return names;
}

// For failures the text ends in "PRIMARY KEY (run_id, position, seq))". A table that already
// exists is left as it is, so a column added to a list does not reach stores that have the table.
QString createSql(const Table &table) {
    QStringList parts;
    for (const Column &column : table.columns)
        parts << QStringLiteral("%1 %2").arg(QLatin1String(column.name),
                                             QLatin1String(column.type));
    const QStringList key = columnNames(table).mid(0, table.keyColumns);
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QLatin1String(table.name), parts.join(QStringLiteral(", ")));
}

// There is one placeholder for each column, so the caller must bind the values in the order of the
// table's column list.
QString upsertSql(const Table &table) {
    const QStringList names = columnNames(table);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // The conflict target has to match a unique key of the table, which is why it is cut from the
    // same leading columns as the primary key in createSql(). `excluded` is the row that was to be
    // inserted.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(QLatin1String(table.name), names.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")),
             names.mid(0, table.keyColumns).join(QStringLiteral(", ")),
             joined(table, table.keyColumns, "%1 = excluded.%1"));
}

// orderBy goes into the text as it stands, since a bound value would sort by a constant, so it
// must be a list of column names from the code. The runs table has id and no run_id, and cannot be
// read through this.
QString selectSql(const Table &table, const char *orderBy) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE run_id = ? ORDER BY %3")
        .arg(columnNames(table).join(QStringLiteral(", ")), QLatin1String(table.name),
             QLatin1String(orderBy));
}

}  // namespace results::schema
