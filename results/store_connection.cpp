#include "results/store_connection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace results {

namespace {

std::atomic<int> nextConnection{1};

const QString kPostgresScheme = QStringLiteral("postgresql");

bool namesPostgres(const std::string &location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

constexpr const char *kMask = "***";

// Replaces the value of every "password=" item of the address's query by the mask.
void maskQueryPassword(std::string &shown) {
    const std::string item = "password=";
    for (std::size_t at = shown.find('?'); at != std::string::npos;
         at = shown.find_first_of("&;", at + 1)) {
        if (shown.compare(at + 1, item.size(), item) != 0) continue;
        const std::size_t from = at + 1 + item.size();
        const std::size_t to = shown.find_first_of("&;#", from);
        shown.replace(from, (to == std::string::npos ? shown.size() : to) - from, kMask);
    }
}

// A service of ~/.pg_service.conf (or PGSERVICEFILE) by its name: letters, digits, "._-".
bool serviceName(const QString &name) {
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return kName.match(name).hasMatch();
}

// "postgresql://user:password@host:port/db?host=/socket/folder&port=5432", or
// "postgresql://?service=NAME" with what the service names. An empty password is left to
// libpq, which looks in PGPASSWORD, the password file and the service.
bool configurePostgres(QSqlDatabase &db, const std::string &location, std::string &error) {
    const QUrl url(QString::fromStdString(location), QUrl::StrictMode);
    const QUrlQuery query(url);
    const QString service = query.queryItemValue(QStringLiteral("service"), QUrl::FullyDecoded);
    const bool serviceGiven = query.hasQueryItem(QStringLiteral("service"));
    if (!url.isValid() || (url.path().size() < 2 && !serviceGiven) ||
        (serviceGiven && !serviceName(service))) {
        error = "not a PostgreSQL address: " + shownLocation(location);
        return false;
    }
    QString host = url.host();
    if (query.hasQueryItem(QStringLiteral("host")))
        host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // Left out, libpq's default (5432) or the service's applies.
    int port = url.port(-1);
    if (query.hasQueryItem(QStringLiteral("port")))
        port = query.queryItemValue(QStringLiteral("port")).toInt();
    db.setHostName(host);
    if (port > 0) db.setPort(port);
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    // A server that is gone answers nothing: give up on it in seconds and try again later.
    QString options = QStringLiteral("connect_timeout=3");
    if (serviceGiven) options += QStringLiteral(";service=") + service;
    db.setConnectOptions(options);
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

std::string shownLocation(const std::string &location) {
    if (!namesPostgres(location)) return location;
    std::string shown = location;
    const std::size_t start = shown.find("://") + 3;
    // The user part ends at the last '@' before the query: a password may hold '@' or '/'.
    const std::size_t query = shown.find('?', start);
    const std::size_t at = shown.rfind('@', query == std::string::npos ? query : query - 1);
    const std::size_t colon = shown.find(':', start);
    if (at != std::string::npos && at >= start && colon != std::string::npos && colon + 1 < at)
        shown.replace(colon + 1, at - colon - 1, kMask);
    maskQueryPassword(shown);
    return shown;
}

bool locationHasPassword(const std::string &location) {
    return shownLocation(location) != location;
}

bool hidePasswordArguments(int argc, char **argv) {
    bool hidden = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!locationHasPassword(arg)) continue;
        const std::string shown = shownLocation(arg);
        // The argument's own bytes, which the process list reads: cleared, then the masked
        // address in them as far as it fits.
        const std::size_t room = std::strlen(argv[i]);
        std::memset(argv[i], 0, room);
        std::memcpy(argv[i], shown.data(), std::min(room, shown.size()));
        hidden = true;
    }
    return hidden;
}

const char *passwordArgumentWarning() {
    return "warning: a password on the command line can be read by other users while the "
           "program starts; give it in PGPASSWORD or ~/.pgpass (PGPASSFILE) and leave it out "
           "of the --results address\n";
}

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
        c.fail(QStringLiteral("cannot open ") + QString::fromStdString(shownLocation(location)),
               c.db.lastError());
        return;
    }
    if (!c.postgres && !prepareSqlite(c)) return;
    c.open = createTables(c);
}

}  // namespace results
