// A results store's password is never shown, logged or stored: the address is named with
// its password masked, quelvane-cli takes the password from PGPASSWORD, a password file
// (PGPASSFILE), a service file (PGSERVICEFILE) or the address, and a password in the address is
// wiped from the process's arguments. The runs go to the private PostgreSQL server, where a role of
// its own logs in with a password (scram-sha-256 for that role only).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <fstream>

#include "results/store.h"
#include "tests/results/store_locations.h"

namespace {

using namespace results_test;

struct Shown {
    const char *location;
    const char *shown;
};

// clang-format off
const Shown kShown[] = {
    {"postgresql://station:s3cret@db.example:5432/qa", "postgresql://station:***@db.example:5432/qa"},
    {"postgres://station:p@ss/w:rd@db.example/qa", "postgres://station:***@db.example/qa"},
    {"postgresql://station@db.example/qa", "postgresql://station@db.example/qa"},
    {"postgresql://station:@db.example/qa", "postgresql://station:@db.example/qa"},
    {"postgresql://station@/qa?host=/run/postgresql&password=s3cret&port=5432",
     "postgresql://station@/qa?host=/run/postgresql&password=***&port=5432"},
    {"postgresql://:s3cret@/qa", "postgresql://:***@/qa"},
    {"postgresql://station:s3 cret@db example/qa", "postgresql://station:***@db example/qa"},
    {"/srv/qa/station:s3cret@results.sqlite", "/srv/qa/station:s3cret@results.sqlite"},
};
// clang-format on

class ShownLocation : public ::testing::TestWithParam<Shown> {};

TEST_P(ShownLocation, MasksThePasswordOfAServerAddressOnly) {
    EXPECT_EQ(results::shownLocation(GetParam().location), GetParam().shown);
    EXPECT_EQ(results::locationHasPassword(GetParam().location),
              std::string(GetParam().location) != GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ShownLocation, ::testing::ValuesIn(kShown));

constexpr const char *kSecret = "Wq7-secret-Zx9";
constexpr const char *kRole = "station_pw";

struct Ran {
    int status = -1;
    std::string out, err;
};

// Runs quelvane-cli in `folder` with the environment's variables set (an empty value: unset).
Ran runCli(const QStringList &args, const QStringList &env, const QString &folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env) {
        const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QUELVANE_CLI_BINARY, args);
    Ran ran;
    if (!process.waitForFinished(60000)) process.kill();
    process.waitForFinished(5000);
    ran.out = process.readAllStandardOutput().toStdString();
    ran.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) ran.status = process.exitCode();
    return ran;
}

// Every row of every table of the database, as text.
std::string storeText(const std::string &database) {
    std::string text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "secret-read");
        db.setHostName(QStringLiteral(QUELVANE_PG_TEST_FOLDER));
        db.setPort(54329);
        db.setUserName(QStringLiteral("quelvane"));
        db.setDatabaseName(QString::fromStdString(database));
        EXPECT_TRUE(db.open());
        QSqlQuery tables(db);
        tables.exec(
            QStringLiteral("SELECT table_name FROM information_schema.tables "
                           "WHERE table_schema = 'public'"));
        std::vector<QString> names;
        while (tables.next())
            names.push_back(tables.value(0).toString());
        for (const QString &name : names) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT t::text FROM \"%1\" t").arg(name));
            while (rows.next())
                text += rows.value(0).toString().toStdString() + "\n";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("secret-read"));
    return text;
}

// Every file the run left in its folder, as text.
std::string folderText(const QString &folder) {
    std::string text;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) text += file.readAll().toStdString();
    }
    return text;
}

// The role logs in with its password over the server's socket; every other role as before.
std::string passwordRole(const std::string &database) {
    const std::string hba = QUELVANE_PG_TEST_FOLDER "/data/pg_hba.conf";
    std::string rules;
    {
        std::ifstream in(hba);
        rules.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string line = std::string("local all ") + kRole + " scram-sha-256\n";
    if (rules.find(line) == std::string::npos) std::ofstream(hba) << line << rules;
    const std::string role(kRole);
    return serverCommand({"DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" +
                              role + "') THEN CREATE ROLE " + role + " LOGIN; END IF; END$$",
                          "SET password_encryption = 'scram-sha-256'",
                          "ALTER ROLE " + role + " LOGIN PASSWORD '" + kSecret + "'",
                          "ALTER DATABASE " + database + " OWNER TO " + role,
                          "SELECT pg_reload_conf()"});
}

enum class Source { Environment, PasswordFile, Service, Address, None };

struct PasswordCase {
    const char *name;
    Source source;
    int status;
};

const PasswordCase kPasswordCases[] = {
    {"FromPgpassword", Source::Environment, 0},
    {"FromPassFile", Source::PasswordFile, 0},
    {"FromServiceFile", Source::Service, 0},
    {"FromTheAddressWipedAndWarned", Source::Address, 0},
    {"NoneGivenIsRefused", Source::None, 2},
};

class StorePassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(StorePassword, OpensOrIsRefusedAndThePasswordIsNowhere) {
    const PasswordCase &c = GetParam();
    StoreLocation store(Backend::Postgres, std::string("secret_") + c.name);
    if (!store.skipWhy().empty()) GTEST_SKIP() << store.skipWhy();
    ASSERT_EQ(store.error(), "");
    ASSERT_EQ(passwordRole(store.database()), "");
    QTemporaryDir folder;
    const std::string passFile = folder.filePath("pgpass").toStdString();
    std::ofstream(passFile) << QUELVANE_PG_TEST_FOLDER ":54329:" << store.database() << ":" << kRole
                            << ":" << kSecret << "\n";
    QFile::setPermissions(QString::fromStdString(passFile),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string user =
        c.source == Source::Address ? std::string(kRole) + ":" + kSecret : std::string(kRole);
    const std::string serviceFile = folder.filePath("pg_service.conf").toStdString();
    std::ofstream(serviceFile) << "[quelvane_qa]\nhost=" QUELVANE_PG_TEST_FOLDER "\nport=54329\n"
                               << "dbname=" << store.database() << "\nuser=" << kRole
                               << "\npassword=" << kSecret << "\n";
    const std::string address = c.source == Source::Service
                                    ? std::string("postgresql://?service=quelvane_qa")
                                    : "postgresql://" + user + "@/" + store.database() +
                                          "?host=" QUELVANE_PG_TEST_FOLDER "&port=54329";
    QStringList env{"PGPASSWORD=", "PGPASSFILE=" + folder.filePath("none")};
    if (c.source == Source::Environment) env << QStringLiteral("PGPASSWORD=%1").arg(kSecret);
    if (c.source == Source::PasswordFile) env << "PGPASSFILE=" + QString::fromStdString(passFile);
    env << "PGSERVICEFILE=" + QString::fromStdString(serviceFile);
    QTemporaryDir work;
    const Ran ran =
        runCli({"run-in", "--simulate", "1", "--virtual-time", "--duration", "60s", "--results",
                QString::fromStdString(address), "--junit", "r.xml", "--csv", "r.csv"},
               env, work.path());
    EXPECT_EQ(ran.status, c.status) << ran.err;
    for (const std::string &where :
         {ran.out, ran.err, folderText(work.path()), storeText(store.database())})
        EXPECT_EQ(where.find(kSecret), std::string::npos) << where.substr(0, 2000);
    const bool warned =
        ran.err.find("warning: a password on the command line") != std::string::npos;
    EXPECT_EQ(warned, c.source == Source::Address) << ran.err;
    if (c.status == 0) {
        EXPECT_NE(storeText(store.database()).find("run-in"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, StorePassword, ::testing::ValuesIn(kPasswordCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
