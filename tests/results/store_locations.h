// Where the store tests keep their stores: an SQLite file in a folder of its own, or a fresh
// database on the private PostgreSQL server the test run started.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

namespace results_test {

enum class Backend { Sqlite, Postgres };

// A store location for one test; empty with skipWhy() set when there is no PostgreSQL server.
class StoreLocation {
public:
    StoreLocation(Backend backend, const std::string &name);
    const std::string &location() const { return location_; }
    const std::string &skipWhy() const { return skipWhy_; }
    const std::string &error() const { return error_; }        // the server is there but failed
    const std::string &database() const { return database_; }  // PostgreSQL's

private:
    QTemporaryDir dir_;
    std::string location_;
    std::string database_;
    std::string skipWhy_;
    std::string error_;
};

// Runs statements on the test server as its administrator; "" or why one failed.
std::string serverCommand(const std::vector<std::string> &statements);

}  // namespace results_test
