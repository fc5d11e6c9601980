// The version: set once in CMakeLists.txt, told by both programs.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "sim/engine/options.h"
#include "sim/sim_version.h"

namespace {

// Checks that both programs report the version set in CMakeLists.txt, and that their option
// parsers and help texts know the options tested here. The expected version is read from the
// source tree while the test runs, so QUELVANE_SOURCE_DIR must be defined and the tree present. A
// file that is absent or does not match gives "", which the first test rejects before it compares
// anything.
std::string projectVersion() {
    std::ifstream in(std::string(QUELVANE_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    // Kept in a named string because the match holds iterators into it.
    const std::string all = text.str();
    if (!std::regex_search(all, match, std::regex(R"(project\(Quelvane VERSION ([0-9.]+))")))
        return "";
    // Group 1 is the digits and dots alone: "project(Quelvane VERSION 1.2.3" would give "1.2.3".
    return match[1];
}

TEST(Version, BothProgramsTellTheVersionOfCMakeLists) {
    const std::string version = projectVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(quelvaneVersion(), version);
    EXPECT_EQ(versionText(), "quelvane " + version + "\n");
    EXPECT_EQ(sim::simulatorVersion(), version);
}

TEST(Version, TheVersionOptionIsKnownToBothCommandLines) {
    std::vector<std::string> words = {"quelvane", "--version"};
    // The pointers lead into words, which must stay unchanged while argv is used.
    std::vector<char *> argv = {words[0].data(), words[1].data()};
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine(2, argv.data(), line, error)) << error;
    EXPECT_TRUE(line.version);
    EXPECT_NE(std::string(commandLineHelp()).find("--version"), std::string::npos);

    // Unlike parseCommandLine, this takes the options without the program name.
    const sim::ParsedOptions parsed = sim::parseOptions({"--version"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.version);
    EXPECT_NE(sim::usageText().find("--version"), std::string::npos);
}

TEST(Version, TheDesktopOptionIsParsedAndExplained) {
    std::vector<std::string> words = {"quelvane", "--xdg", "--simulate"};
    std::vector<char *> argv;
    // Runs once words is complete, since growing the vector could move the strings.
    for (std::string &w : words)
        argv.push_back(w.data());
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine(3, argv.data(), line, error)) << error;
    EXPECT_TRUE(line.userFolders);
    // Given without a number, --simulate means three cameras.
    EXPECT_EQ(line.simulate, 3);
    const std::string help = commandLineHelp();
    EXPECT_NE(help.find("--xdg"), std::string::npos);
    EXPECT_NE(help.find("sudo usermod -aG dialout $USER"), std::string::npos);
}

}  // namespace
