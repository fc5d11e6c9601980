#include "results/store_connection.h"

#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

namespace results {

namespace {

std::atomic<int> nextConnection{1};

const QString kPostgresScheme = QStringLiteral("postgresql");

bool namesPostgres(const std::string &location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// "postgresql://user:password@host:port/db?host=/socket/folder&port=5432"
bool configurePostgres(QSqlDatabase &db, const std::string &location, std::string &error) {
    const QUrl url(QString::fromStdString(location), QUrl::StrictMode);
    if (!url.isValid() || url.path().size() < 2) {
        error = "not a PostgreSQL address: " + location;
        return false;
    }
    const QUrlQuery query(url);
    QString host = url.host();
    if (query.hasQueryItem(QStringLiteral("host")))
        host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    int port = url.port(5432);
    if (query.hasQueryItem(QStringLiteral("port")))
        port = query.queryItemValue(QStringLiteral("port")).toInt();
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    // A server that is gone answers nothing: give up on it in seconds and try again later.
    db.setConnectOptions(QStringLiteral("connect_timeout=3"));
    return true;
}

bool prepareSqlite(Store::Connection &c) {
    QSqlQuery mode(c.db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return c.fail(QStringLiteral("cannot switch to WAL"), mode.lastError());
    // A small page cache: each write touches a few pages at the end of the tables, and
    // SQLite's default of 2 MB would fill with pages of the whole file over a long run.
    return c.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
           c.exec(QStringLiteral("PRAGMA cache_size=-256"));
}

bool createTables(Store::Connection &c) {
    for (const schema::Table *table : schema::kTables) {
        if (!c.exec(schema::createSql(*table))) return false;
    }
    if (!c.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS quelvane_schema (version INTEGER NOT NULL)")))
        return false;
    QSqlQuery version(c.db);
    if (!version.exec(QStringLiteral("SELECT MAX(version) FROM quelvane_schema")))
        return c.fail(QStringLiteral("cannot read the layout's version"), version.lastError());
    const int found = version.next() ? version.value(0).toInt() : 0;
    if (found > schema::kVersion) {
        c.error =
            "the results store was made by a newer Quelvane (layout " + std::to_string(found) + ")";
        return false;
    }
    if (found == schema::kVersion) return true;
    // An older layout: the tables it lacked were made above; it is now at this version.
    return c.exec(QStringLiteral("INSERT INTO quelvane_schema (version) VALUES (?)"),
                  {schema::kVersion});
}

}  // namespace

Store::Connection::~Connection() {
    upserts.clear();
    if (db.isValid()) db.close();
    db = QSqlDatabase();
    if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
}

bool Store::Connection::fail(const QString &what, const QSqlError &why) {
    const QString text = why.text().simplified();
    error =
        (what + QStringLiteral(": ") + (text.isEmpty() ? QStringLiteral("unknown error") : text))
            .toStdString();
    return false;
}

bool Store::Connection::exec(const QString &sql, const std::vector<QVariant> &values) {
    QSqlQuery query(db);
    // PostgreSQL prepares no table definitions: a statement without values runs as it is.
    if (values.empty()) {
        if (!query.exec(sql)) return fail(QStringLiteral("cannot write"), query.lastError());
        return true;
    }
    if (!query.prepare(sql)) return fail(QStringLiteral("cannot prepare"), query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) return fail(QStringLiteral("cannot write"), query.lastError());
    return true;
}

bool Store::Connection::upsert(const schema::Table &table, const std::vector<QVariant> &row) {
    auto found = upserts.find(&table);
    if (found == upserts.end()) {
        QSqlQuery query(db);
        if (!query.prepare(schema::upsertSql(table)))
            return fail(QStringLiteral("cannot prepare"), query.lastError());
        found = upserts.emplace(&table, std::move(query)).first;
    }
    QSqlQuery &query = found->second;
    for (std::size_t i = 0; i < row.size(); ++i)
        query.bindValue(static_cast<int>(i), row[i]);
    if (!query.exec()) return fail(QStringLiteral("cannot write"), query.lastError());
    return true;
}

QString Store::Connection::storeNowSql() const {
    return postgres ? QStringLiteral("CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)")
                    : QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");
}

void openConnection(Store::Connection &c, const std::string &location) {
    c.postgres = namesPostgres(location);
    const QString driver = c.postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        c.error = "the Qt SQL driver " + driver.toStdString() +
                  " is not installed (Debian: libqt6sql6-" + (c.postgres ? "psql" : "sqlite") + ")";
        return;
    }
    c.name = QStringLiteral("quelvane-results-%1").arg(nextConnection++);
    c.db = QSqlDatabase::addDatabase(driver, c.name);
    if (c.postgres) {
        if (!configurePostgres(c.db, location, c.error)) return;
    } else {
        c.db.setDatabaseName(QString::fromStdString(location));
        c.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!c.db.open()) {
        // The address as shown: never its password.
        const QString shown =
            QUrl(QString::fromStdString(location)).toDisplayString(QUrl::RemovePassword);
        c.fail(QStringLiteral("cannot open ") +
                   (c.postgres ? shown : QString::fromStdString(location)),
               c.db.lastError());
        return;
    }
    if (!c.postgres && !prepareSqlite(c)) return;
    c.open = createTables(c);
}

}  // namespace results
