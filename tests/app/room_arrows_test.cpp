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
};

void PrintTo(const RoomCase &c, std::ostream *os) {
    *os << c.name;
}

// "path:line: include" for every include of a forbidden folder.
std::vector<std::string> upwardIncludes(const RoomCase &c) {
    namespace fs = std::filesystem;
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^/"]+)/)");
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
                if (m[1] == folder)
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
    RoomCase{"Cli",      "cli",      {"app", "panels", "burnin", "projects", "resources"}, {}},
    RoomCase{"Visca",    "visca",    {"app", "protocol", "panels", "burnin", "projects",
                                      "resources", "platform", "sim", "feed"},            {}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
