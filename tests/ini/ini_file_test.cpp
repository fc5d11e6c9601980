/*
 * Saves and loads INI files in a fresh temporary directory and checks both the result code and
 * what is left on disk. The fixture gives each test an object with one long value; the tests write
 * it over an old file, or try to read something unsuitable into it. After a failed save the old
 * content must still be there, with no temporary file beside it. A write fault set by a test stays
 * in force beyond the call, so the fixture clears it at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/ini/ini_kit.h"
#include "tests/ini/ini_test_util.h"
#include "tests/support/pipe_guard.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testing::kOldContent;
using testing::listDirectory;
using testing::readAll;

class IniFileTest : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ini_ = Ini_New(0);
        ASSERT_NE(ini_, nullptr);
        // With 300 characters the value is longer than the 255 the reader keeps of a line, so it
        // survives a round trip only if the save spreads it over several lines.
        ASSERT_EQ(Ini_PutString(ini_, "New", "Hint", std::string(300, 'n').c_str()), kIniOk);
    }
    void TearDown() override {
        // Runs even when a test stopped at a failed assertion; without it the fault would also
        // break the saves of the tests that follow.
        setIniWriteFaultForTesting(IniWriteFault::kNone);
        Ini_Dispose(ini_);
        TempDirTest::TearDown();
    }
    void writeOld(const fs::path &path) { testing::writeOld(path); }

    // Null until SetUp has run, so TearDown has a defined value to pass on even if SetUp fails
    // early.
    IniText ini_ = nullptr;
};

TEST_F(IniFileTest, WritesReadsAndLeavesNoTemporaryFile) {
    const fs::path target = dir_ / "project.ini";
    writeOld(target);
    // Readable by the group but not by others, unlike the 0644 a new file usually gets under umask
    // 022. The check below thus shows that a save carries over the mode of the file it replaces.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Ini_WriteToFile(ini_, target.c_str()), kIniOk);
    EXPECT_EQ(readAll(target), ini_->writeToText());
    EXPECT_EQ(listDirectory(dir_), std::vector<std::string>{"project.ini"});
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    IniText back = Ini_New(0);
    ASSERT_EQ(Ini_ReadFromFile(back, target.c_str()), kIniOk);
    EXPECT_EQ(back->writeToText(), ini_->writeToText());
    Ini_Dispose(back);
}

// Files are read in pieces of 64 KiB: lines (long, short, CR LF split) cross the piece borders.
TEST_F(IniFileTest, ReadsALargeFileAsItsText) {
    // 300000 bytes span more than four pieces of 65536. The values grow by a character per
    // section, which keeps shifting where line ends fall, and the Line0001 and Line0002 pair makes
    // the joining of lines carry over a border too.
    std::string text;
    for (int s = 0; text.size() < 300000; ++s) {
        text += "[Section " + std::to_string(s) + "]\r\n";
        for (int i = 0; i < 7; ++i)
            text += "key" + std::to_string(i) + " = " + std::string(s % 300, 'v') + "\r\n";
        text += "  long Line0001 = \"" + std::string(100 + s % 50, 'a') + "\"\n\r";
        text += "long Line0002 = \"" + std::to_string(s) + "\"\r\n\r\n";
    }
    const fs::path target = dir_ / "large.ini";
    // Binary mode keeps the CR LF mix as it is, and the temporary stream closes at the end of the
    // statement, before the file is read.
    std::ofstream(target, std::ios::binary) << text;
    IniDocument fromText;
    fromText.readFromText(text);
    ASSERT_EQ(Ini_ReadFromFile(ini_, target.c_str()), kIniOk);
    EXPECT_EQ(ini_->sourceBytes(), text.size());
    EXPECT_EQ(fromText.sourceBytes(), text.size());
    // The object still held the [New] section from SetUp, so equality also shows that a read
    // replaces the old contents.
    EXPECT_EQ(ini_->writeToText(), fromText.writeToText());
    EXPECT_EQ(testing::dumpIni(*ini_), testing::dumpIni(fromText));
}

TEST_F(IniFileTest, ReadingAMissingFileFailsAndKeepsTheObject) {
    const std::string before = ini_->writeToText();
    EXPECT_EQ(Ini_ReadFromFile(ini_, (dir_ / "missing.ini").c_str()), kIniErrFileOpen);
    EXPECT_EQ(lastIniFileError(), "No such file or directory");
    // A directory exists but is no regular file, hence the read error here and the open error
    // above.
    EXPECT_EQ(Ini_ReadFromFile(ini_, dir_.c_str()), kIniErrFileRead);
    EXPECT_EQ(lastIniFileError(), "not a regular file");
    EXPECT_EQ(ini_->writeToText(), before);
}

TEST_F(IniFileTest, APipeIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = dir_ / "x.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, which would hang the test
    // run; the guard limits that to 20 seconds.
    support::PipeGuard guard(fifo, std::chrono::seconds(20));
    EXPECT_EQ(Ini_ReadFromFile(ini_, fifo.c_str()), kIniErrFileRead);
    EXPECT_FALSE(guard.finish()) << "the read waited on the pipe";
    EXPECT_EQ(lastIniFileError(), "not a regular file");
}

TEST_F(IniFileTest, FailureAtAnyStepKeepsTheOldFile) {
    const IniWriteFault faults[] = {IniWriteFault::kCreate, IniWriteFault::kWrite,
                                    IniWriteFault::kSync, IniWriteFault::kRename};
    const fs::path target = dir_ / "project.ini";
    for (IniWriteFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Written anew for each fault, so one round cannot hide damage done by another.
        writeOld(target);
        setIniWriteFaultForTesting(fault);
        EXPECT_LT(Ini_WriteToFile(ini_, target.c_str()), 0);
        EXPECT_FALSE(lastIniFileError().empty());
        EXPECT_EQ(readAll(target), kOldContent);
        EXPECT_EQ(listDirectory(dir_), std::vector<std::string>{"project.ini"});
    }
}

TEST_F(IniFileTest, MissingDirectoryFailsAndCreatesNothing) {
    EXPECT_EQ(Ini_WriteToFile(ini_, (dir_ / "absent" / "project.ini").c_str()), kIniErrFileWrite);
    EXPECT_TRUE(listDirectory(dir_).empty());
}

TEST_F(IniFileTest, RenameOverADirectoryFailsAndCleansUp) {
    const fs::path target = dir_ / "project.ini";
    fs::create_directory(target);
    // POSIX rename refuses to put a file over a directory, so a save that gets as far as the
    // rename must still fail and remove its temporary file. The file inside shows that the
    // directory was not cleared to make room.
    writeOld(target / "inside");
    EXPECT_EQ(Ini_WriteToFile(ini_, target.c_str()), kIniErrFileWrite);
    EXPECT_EQ(listDirectory(dir_), std::vector<std::string>{"project.ini"});
    EXPECT_EQ(readAll(target / "inside"), kOldContent);
}

TEST_F(IniFileTest, ReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind root";
    const fs::path target = dir_ / "project.ini";
    writeOld(target);
    // No entry can be created in the directory now, though project.ini itself remains writable.
    // Failure is therefore expected even where writing straight into the old file would have
    // worked.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Ini_WriteToFile(ini_, target.c_str()), kIniErrFileWrite);
    EXPECT_EQ(Ini_WriteToFile(ini_, (dir_ / "other.ini").c_str()), kIniErrFileWrite);
    // Comes before the checks and the clean-up, since files cannot be deleted from a directory
    // without write permission. The saves above use EXPECT, so this line is reached even if they
    // misbehave.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(readAll(target), kOldContent);
    EXPECT_EQ(listDirectory(dir_), std::vector<std::string>{"project.ini"});
}

}  // namespace
}  // namespace platform
