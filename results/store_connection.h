// The inside of a results store: its Qt SQL connection and the few queries every part of the
// store runs through it. Not for use outside results/.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <map>
#include <string>
#include <vector>

#include "results/store.h"
#include "results/store_schema.h"

namespace results {

struct Store::Connection {
    QString name;  // Qt SQL's name of the connection, unique in the program
    QSqlDatabase db;
    bool postgres = false;
    bool open = false;
    std::string error;
    std::map<const schema::Table *, QSqlQuery> upserts;  // prepared once

    ~Connection();
    bool fail(const QString &what, const QSqlError &why);
    // Runs one statement; false and `error` set when it fails.
    bool exec(const QString &sql, const std::vector<QVariant> &values = {});
    bool upsert(const schema::Table &table, const std::vector<QVariant> &row);
    // The store's own time in seconds since the Unix epoch, as an SQL expression: the
    // server's for PostgreSQL, SQLite's own for a file.
    QString storeNowSql() const;
};

// Opens the connection `location` names and creates the tables (the Store's constructor).
void openConnection(Store::Connection &connection, const std::string &location);

// A camera row's counter columns, in the order of the cameras table.
struct CounterColumn {
    const char *column;
    std::int64_t Counters::*field;
};
extern const CounterColumn kCounterColumns[9];

// The text forms of what a camera row holds besides numbers.
std::string encodeRules(const VerdictRules &rules);
VerdictRules decodeRules(const std::string &text);
std::string encodeCodes(const std::map<int, std::int64_t> &codes);
std::map<int, std::int64_t> decodeCodes(const std::string &text);
std::string encodeNumbers(const std::vector<std::int64_t> &numbers);
std::vector<std::int64_t> decodeNumbers(const std::string &text);
FailureKind failureKindFromName(const std::string &name);

}  // namespace results
