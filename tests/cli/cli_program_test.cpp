// quelvane-cli as a program: help and version on stdout with status 0, and Qt Core only.
#include <gtest/gtest.h>

#include "cli_process.h"

using clitest::runCli;

TEST(CliProgram, VersionIsTheProjectVersion) {
    const auto run = runCli({"--version"});
    EXPECT_EQ(run.status, 0);
    // The macro is a string literal that joins its neighbours at compile time, so the expected
    // version follows the build.
    EXPECT_EQ(run.out, "quelvane-cli " QUELVANE_PROJECT_VERSION "\n");
}

TEST(CliProgram, HelpListsTheSubcommandsAndTheExitStatuses) {
    const auto run = runCli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("  send "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  inquire "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Exit status: 0 success; 1 "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CliProgram, EverySubcommandHasItsOwnHelp) {
    for (const char *sub : {"send", "inquire"}) {
        const auto run = runCli({sub, "--help"});
        EXPECT_EQ(run.status, 0) << sub;
        // rfind from position 0 matches only at the very start, so this is a starts-with check;
        // the space after the name keeps a longer subcommand from matching.
        EXPECT_EQ(run.out.rfind(std::string("Usage: quelvane-cli ") + sub + " ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--timeout MS"), std::string::npos) << run.out;
    }
}

TEST(CliProgram, RunsWithoutADisplayAndLinksNoWidgetsOrGui) {
    QProcess ldd;
    ldd.start("ldd", {QUELVANE_CLI_BINARY});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const std::string libs = ldd.readAllStandardOutput().toStdString();
    // Finding Core first shows that ldd really listed the libraries; on empty output the two
    // checks below would pass without proving anything. ldd also lists indirect dependencies.
    EXPECT_NE(libs.find("libQt6Core"), std::string::npos) << libs;
    EXPECT_EQ(libs.find("libQt6Widgets"), std::string::npos) << libs;
    EXPECT_EQ(libs.find("libQt6Gui"), std::string::npos) << libs;
}
