// Saves cut short by a crash: the previous or the new file stays whole, and no temporary
// file outlives the next save beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini/ini_kit.h"
#include "tests/ini/ini_test_util.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped).
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class IniCrash : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        target_ = dir_ / "project.ini";
        ini_ = Ini_New(0);
        ASSERT_NE(ini_, nullptr);
    }
    void TearDown() override {
        Ini_Dispose(ini_);
        TempDirTest::TearDown();
    }
    void writeOld() { testing::writeOld(target_); }
    void touch(const std::string &name) { std::ofstream(dir_ / name) << "left over"; }

    fs::path target_;
    IniText ini_ = nullptr;
};

TEST_F(IniCrash, TemporaryFilesOfGoneProcessesGoAtTheNextSave) {
    const std::string gone = std::to_string(goneProcess());
    const std::string own = std::to_string(::getpid());
    // clang-format off
    const std::vector<std::string> removed = {
        "project.ini.tmp" + gone + ".0",    // a save of this file that was killed
        "other.INI.tmp" + gone + ".12",     // of another project beside it
    };
    const std::vector<std::string> kept = {
        "project.ini.tmp1.0",               // its process still runs
        "project.ini.tmp" + own + ".0",     // this process's own
        "notes.txt.tmp" + gone + ".0",      // not a file this kit writes
        "project.ini.tmp" + gone,           // not the temporary name's form
        "project.ini.tmp" + gone + ".x",
        "project.ini.tmp.0",
    };
    // clang-format on
    for (const std::string &name : removed)
        touch(name);
    for (const std::string &name : kept)
        touch(name);
    fs::create_directory(dir_ / ("x.ini.tmp" + gone + ".0"));  // only files go
    ASSERT_EQ(Ini_PutInt(ini_, "New", "k", 2), kIniOk);
    ASSERT_EQ(Ini_WriteToFile(ini_, target_.c_str()), kIniOk);
    std::vector<std::string> expected = kept;
    expected.push_back("project.ini");
    expected.push_back("x.ini.tmp" + gone + ".0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::listDirectory(dir_), expected);
}

// A child process saves a large file over and over and is killed at a random moment.
TEST_F(IniCrash, KilledWhileSavingLeavesTheOldOrTheNewFileAndNoStrayOne) {
    for (int i = 0; i < 40000; ++i) {
        const std::string section = "Command " + std::to_string(i);
        ASSERT_EQ(Ini_PutString(ini_, section.c_str(), "Hint", std::string(120, 'h').c_str()),
                  kIniOk);
    }
    const std::string newContent = ini_->writeToText();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Ini_WriteToFile(ini_, (dir_ / "timing.ini").c_str()), kIniOk);
    const auto oneSave = std::chrono::steady_clock::now() - started;
    fs::remove(dir_ / "timing.ini");

    std::mt19937 random(20261215);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneSave).count() * 3 / 2);
    int oldKept = 0, newKept = 0, straysRightAfter = 0;
    constexpr int kKills = 20;
    for (int kill = 0; kill < kKills; ++kill) {
        writeOld();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                Ini_WriteToFile(ini_, target_.c_str());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));  // the kill point
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string content = testing::readAll(target_);
        ASSERT_TRUE(content == testing::kOldContent || content == newContent)
            << "kill " << kill << ": a file of " << content.size() << " bytes";
        (content == testing::kOldContent ? oldKept : newKept)++;
        straysRightAfter += static_cast<int>(testing::listDirectory(dir_).size()) - 1;
    }
    std::printf("%d kills: %d old, %d new, %d stray files right after them\n", kKills, oldKept,
                newKept, straysRightAfter);
    ASSERT_EQ(Ini_PutInt(ini_, "Last", "k", 1), kIniOk);
    ASSERT_EQ(Ini_WriteToFile(ini_, target_.c_str()), kIniOk);
    EXPECT_EQ(testing::listDirectory(dir_), std::vector<std::string>{"project.ini"});
}

}  // namespace
}  // namespace platform
