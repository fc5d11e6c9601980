#include "tests/results/store_locations.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include <unistd.h>

namespace results_test {

namespace {

constexpr int kPort = 54329;

std::string serverMissing() {
    const QString folder = QStringLiteral(QUELVANE_PG_TEST_FOLDER);
    QFile reason(folder + QStringLiteral("/unavailable.txt"));
    if (reason.open(QIODevice::ReadOnly))
        return "no PostgreSQL test server: " + reason.readAll().trimmed().toStdString();
    if (!QFile::exists(folder + QStringLiteral("/.s.PGSQL.%1").arg(kPort)))
        return "no PostgreSQL test server at " + folder.toStdString() +
               " (ctest starts it; by hand: scripts/pg_test_server.sh start " +
               folder.toStdString() + ")";
    return "";
}

std::string postgresLocation(const std::string &database) {
    return "postgresql://quelvane@/" + database +
           "?host=" QUELVANE_PG_TEST_FOLDER "&port=" + std::to_string(kPort);
}

}  // namespace

std::string serverCommand(const std::vector<std::string> &statements) {
    static std::atomic<int> next{0};
    const QString connection = QStringLiteral("results-test-admin-%1").arg(next++);
    std::string why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral(QUELVANE_PG_TEST_FOLDER));
        db.setPort(kPort);
        db.setUserName(QStringLiteral("quelvane"));
        db.setDatabaseName(QStringLiteral("quelvane"));
        if (!db.open()) why = db.lastError().text().toStdString();
        for (const std::string &sql : statements) {
            QSqlQuery query(db);
            if (why.empty() && !query.exec(QString::fromStdString(sql)))
                why = sql + ": " + query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return why;
}

StoreLocation::StoreLocation(Backend backend, const std::string &name) {
    if (backend == Backend::Sqlite) {
        location_ =
            dir_.filePath(QString::fromStdString(name) + QStringLiteral(".sqlite")).toStdString();
        return;
    }
    skipWhy_ = serverMissing();
    if (!skipWhy_.empty()) return;
    // Unquoted names are lower case to PostgreSQL.
    database_ =
        QString::fromStdString(name).toLower().toStdString() + "_" + std::to_string(::getpid());
    const std::string failed = serverCommand(
        {"DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)", "CREATE DATABASE " + database_});
    if (!failed.empty()) {
        error_ = "cannot make the test database " + database_ + ": " + failed;
        return;
    }
    location_ = postgresLocation(database_);
}

}  // namespace results_test
