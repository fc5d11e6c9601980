/*
 * Checks the paths given to file options by walking a table that pairs each option with its Args
 * field and its use. Options not given are skipped, and the first path with a problem ends the
 * walk with a message.
 */
#include "cli/file_options.h"

#include <array>

#include "platform/ini/ini_file.h"
#include "results/store.h"

namespace cli {

namespace {

// Store is apart from Written because its value may be a database server's address, which is no
// path to look at.
enum class Use { Written, Read, Store };

struct FileOption {
    const char *name;
    std::string Args::*field;
    Use use;
};

const std::array<FileOption, 6> kFileOptions = {{
    {"--out", &Args::out, Use::Written},
    {"--junit", &Args::junit, Use::Written},
    {"--csv", &Args::csv, Use::Written},
    {"--results", &Args::results, Use::Store},
    {"--golden", &Args::golden, Use::Read},
    {"--snapshot", &Args::snapshot, Use::Read},
}};

// The colon is part of the test, so a file named "postgres.db" still counts as a file.
bool isServer(const std::string &location) {
    return location.starts_with("postgresql:") || location.starts_with("postgres:");
}

}  // namespace

std::string fileOptionProblem(const Args &args) {
    for (const FileOption &option : kFileOptions) {
        const std::string &path = args.*option.field;
        if (path.empty() || (option.use == Use::Store && isServer(path))) continue;
        // A missing input is named by the reading itself; only what is there is looked at.
        const std::string problem = platform::outputFileProblem(path);
        if (problem.empty()) continue;
        // A store that is a file gets the rule for writing.
        const char *rule = option.use == Use::Read ? "only a regular file is read"
                                                   : "only a regular file or a new name is written";
        return std::string(option.name) + " " + path + ": " + problem + "; " + rule +
               ", and nothing was touched";
    }
    return "";
}

}  // namespace cli
