// The rooms' includes point down: the protocol knows no shell, window or room above it; the
// shell knows no room above it (the program's main passes their start-up work in); the feed
// and the VISCA vocabulary know only the standard library and each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct RoomCase {
    const char *name;
    const char *folder;
    std::vector<const char *> forbidden;  // folders whose headers the room must not include
    std::vector<const char *> exempt;     // files of the room that may (the program's main)
    // Headers of a forbidden folder the room may include all the same: the widget-free
    // engines a room above shares with the window (a path, or a folder ending in '/').
    std::vector<const char *> shared = {};
};

bool isShared(const RoomCase &c, const std::string &path) {
    for (const char *allowed : c.shared) {
        const std::string a = allowed;
        if (a.ends_with('/') ? path.starts_with(a) : path == a) return true;
    }
    return false;
}

void PrintTo(const RoomCase &c, std::ostream *os) {
    *os << c.name;
}

// "path:line: include" for every include of a forbidden folder.
std::vector<std::string> upwardIncludes(const RoomCase &c) {
    namespace fs = std::filesystem;
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"(([^/"]+)/[^"]*)")re");
    std::vector<std::string> found;
    for (const auto &entry :
         fs::recursive_directory_iterator(fs::path(QUELVANE_SOURCE_DIR) / c.folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() ||
            std::find(c.exempt.begin(), c.exempt.end(), name) != c.exempt.end())
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            for (const char *folder : c.forbidden)
                if (m[2] == folder && !isShared(c, m[1]))
                    found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " +
                                    line);
        }
    }
    return found;
}

class RoomArrows : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomArrows, IncludeNothingFromAbove) {
    const std::vector<std::string> found = upwardIncludes(GetParam());
    std::string list;
    for (const std::string &f : found)
        list += f + "\n";
    EXPECT_TRUE(found.empty()) << list;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rooms, RoomArrows, ::testing::Values(
    RoomCase{"Protocol", "protocol", {"app", "panels", "burnin", "projects", "resources"}, {}},
    RoomCase{"Shell",    "app",      {"panels", "burnin", "projects"},                    {"main.cpp"}},
    RoomCase{"Feed",     "feed",     {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "platform", "sim"},                    {}},
    RoomCase{"Traffic",  "traffic",  {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "platform", "sim"},                    {}},
    RoomCase{"Station",  "station",  {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "sim", "feed", "cli"},                 {}},
    RoomCase{"Snapshot", "snapshot", {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "sim", "feed", "cli"},                 {}},
    RoomCase{"Net",      "net",      {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "sim", "feed", "cli", "station"},      {}},
    RoomCase{"Cli",      "cli",      {"app", "panels", "burnin", "projects", "resources"}, {},
             {"app/pure/", "projects/pure/", "burnin/runin_plan.h", "burnin/runin_run.h",
              "burnin/run_clock.h", "burnin/run_hand_over.h", "projects/project_edit.h",
              "projects/project_report.h", "projects/project_steps.h"}},
    RoomCase{"Visca",    "visca",    {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "platform", "sim", "feed"},            {}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
