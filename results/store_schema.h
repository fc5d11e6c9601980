// The results store's tables, one row of columns each, read by the table creation, the
// writes (one upsert per table) and the reads. The same text runs on SQLite and PostgreSQL.
//
//   runs      one row a run: its header, its state and who writes it (host, process, when)
//   cameras   one row a camera of a run: counters, latency summaries and histograms, verdict
//   failures  each camera's kept failures with their records, in order
//   minutes   each camera's point a minute: latency median and max, failures, commands sent
//   steps     a sweep's account per value written, camera by camera (from layout 2)
//
// A store of an older layout is brought up to date when it opens: the tables it lacks are
// made (layout 1 had no steps table) and its version is moved on; what it held stays.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace results::schema {

struct Column {
    const char *name;
    const char *type;
};

struct Table {
    const char *name;
    std::span<const Column> columns;
    int keyColumns;  // the first columns make the primary key
};

extern const Table kRuns;
extern const Table kCameras;
extern const Table kFailures;
extern const Table kMinutes;
extern const Table kSteps;
extern const Table *const kTables[5];

// The version the tables' layout is at; a store of a newer one is not written.
inline constexpr int kVersion = 2;

QString createSql(const Table &table);
// INSERT .. ON CONFLICT (key) DO UPDATE SET every other column: a row written again replaces
// its values, which the newest state of a run needs.
QString upsertSql(const Table &table);
// SELECT every column FROM the table WHERE run_id = ? (for the tables of a run's parts).
QString selectSql(const Table &table, const char *orderBy);
QStringList columnNames(const Table &table);

}  // namespace results::schema
