// The log file "DebugMessage.txt" when it cannot be opened or written: the log and a warning
// in the window say so, and the file takes up the text again once it works. A full disk is
// the file pointed at /dev/full (every write fails with "No space left on device"); a disk
// nearly full is told by a probe of the free space the test hands in.
#include <filesystem>
#include <string>

#include "app/log_file.h"
#include "app/quelvane.h"
#include "resources/main_panel.h"
#include "tests/app/window_warning.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::readFile;
using support::windowWarning;

constexpr int kRetryMs = 5000;  // tried once a second; generous under load
// The expected lines end in the system's own error text: a full device gives "No space left on
// device", a directory opened for writing gives "Is a directory".
const std::string kFullLine =
    "Log file DebugMessage.txt cannot be written: No space left on device";
const std::string kDirectoryLine = "Log file DebugMessage.txt cannot be opened: Is a directory";
const std::string kAgainLine = "Log file DebugMessage.txt is written again";

class LogFile : public support::AppFixture {
protected:
    // Has to run before connect opens the log, since create_symlink throws if the name is already
    // taken.
    static void fillTheDisk() { std::filesystem::create_symlink("/dev/full", kLogFileName); }
    // Removes the link or empty directory itself, not /dev/full behind it. A file already open
    // still leads to the full device, so writing works again only once the log is opened anew by
    // name.
    static void freeTheDisk() { std::filesystem::remove(kLogFileName); }
    static bool warned() { return !windowWarning("logfile").empty(); }
};

TEST_F(LogFile, AFullDiskIsSaidAndTheFileResumesWhenSpaceReturns) {
    fillTheDisk();
    connect();
    ShowMessage("one\n");
    ASSERT_TRUE(waitFor(warned, kRetryMs));
    EXPECT_EQ(windowWarning("logfile"), kFullLine);
    // The warning starts with a line break of its own, hence the blank line after "one".
    EXPECT_EQ(log(), "one\n\n" + kFullLine + "\n");
    ShowMessage("two\n");
    freeTheDisk();
    ASSERT_TRUE(waitFor([] { return !warned(); }, kRetryMs));
    ShowMessage("three\n");
    disconnect();
    // Nothing is lost while the port stays open: "one", whose write failed, the warning and "two"
    // are held back and written in their order, followed by the line that the file works again.
    EXPECT_EQ(readFile(kLogFileName),
              "one\n\n" + kFullLine + "\ntwo\n\n" + kAgainLine + "\nthree\n");
    EXPECT_EQ(log(), readFile(kLogFileName));
}

TEST_F(LogFile, ALogFileThatCannotBeOpenedIsTriedAgain) {
    // A directory under the log's name makes the opening itself fail, so the warning is already
    // there when connect returns and needs no waiting.
    std::filesystem::create_directory(kLogFileName);
    connect();
    EXPECT_EQ(windowWarning("logfile"), kDirectoryLine);
    ShowMessage("kept\n");
    std::filesystem::remove(kLogFileName);
    ASSERT_TRUE(waitFor([] { return !warned(); }, kRetryMs));
    disconnect();
    // The warning comes first because it was logged during connect, before "kept".
    EXPECT_EQ(readFile(kLogFileName), "\n" + kDirectoryLine + "\nkept\n\n" + kAgainLine + "\n");
}

TEST_F(LogFile, TextLostAtClosingIsCountedAndTheWarningStaysUntilTheNextOpening) {
    fillTheDisk();
    connect();
    ShowMessage("lost\n");
    // Closing with the disk still full gives up the waiting text; only its length is carried over
    // to the next opening.
    disconnect();
    EXPECT_EQ(windowWarning("logfile"), kFullLine);
    EXPECT_EQ(log(), "lost\n\n" + kFullLine + "\n");
    freeTheDisk();
    connect();
    EXPECT_EQ(windowWarning("logfile"), "");
    ShowMessage("after\n");
    disconnect();
    const size_t missing = std::string("lost\n\n" + kFullLine + "\n").size();
    EXPECT_EQ(readFile(kLogFileName), "\n" + kAgainLine + "; " + std::to_string(missing) +
                                          " characters logged meanwhile are not in it\nafter\n");
}

TEST_F(LogFile, WhileTheFileFailsAtMostFourMebibytesWaitAndTheRestIsCounted) {
    fillTheDisk();
    connect();
    // Each look logs another line, so there is text to write until a write has failed and the
    // warning shows.
    ASSERT_TRUE(waitFor(
        [] {
            ShowMessage("x\n");
            return warned();
        },
        kRetryMs));
    const std::string chunk(2000, 'y');
    // 2200 chunks of 2000 characters make 4,400,000, more than the 4,194,304 that may wait.
    for (int i = 0; i < 2200; ++i)
        ShowMessage("%s", chunk.c_str());  // 4.4 MB
    freeTheDisk();
    ASSERT_TRUE(waitFor([] { return !warned(); }, kRetryMs));
    disconnect();
    const std::string file = readFile(kLogFileName);
    // The notice follows directly after the held text, so its position is the number of characters
    // kept.
    const size_t kept = file.find("\n" + kAgainLine);
    ASSERT_NE(kept, std::string::npos);
    EXPECT_LE(kept, size_t{4} << 20);
    // Text is held until a whole chunk no longer fits, so the amount kept falls short of the limit
    // by less than one chunk.
    EXPECT_GT(kept, (size_t{4} << 20) - chunk.size());
    EXPECT_EQ(log().compare(0, kept, file, 0, kept), 0) << "the file holds the start of the gap";
    // The notice stands in both the log and the file and cancels out; the difference is exactly
    // the text that was dropped.
    const size_t missing = log().size() - file.size();
    EXPECT_NE(
        file.find("; " + std::to_string(missing) + " characters logged meanwhile are not in it"),
        std::string::npos)
        << file.substr(kept);
}

constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;

// The free space the file leaves: 5 % of the disk, at most 1 GiB.
TEST(LogFileMargin, IsFivePercentOfTheDiskAtMostOneGibibyte) {
    // clang-format off
    const std::pair<std::uintmax_t, std::uintmax_t> kMargins[] = {
        {0, 0}, {100 * kMiB, 5 * kMiB}, {10 * kGiB, 512 * kMiB}, {20 * kGiB, kGiB}, {4000 * kGiB, kGiB},
    };
    // clang-format on
    for (const auto &[capacity, margin] : kMargins)
        EXPECT_EQ(logFileSpaceMargin(capacity), margin) << capacity;
}

class LogFileSpace : public LogFile {
protected:
    void SetUp() override {
        LogFile::SetUp();
        // The probe reads the fixture's members at every call, so a test can change the free space
        // while the port is open.
        setLogFileSpaceProbe([this](const std::string &) {
            return DiskSpace{capacity, available};
        });
    }
    void TearDown() override {
        // The probe holds a pointer to this fixture and must be gone before the fixture is.
        setLogFileSpaceProbe(nullptr);
        LogFile::TearDown();
    }
    // Five percent of 100 GiB would be 5 GiB, so the 1 GiB limit applies, and 10 GiB free is well
    // above it.
    std::uintmax_t capacity = 100 * kGiB;
    std::uintmax_t available = 10 * kGiB;
};

// The numbers follow from the test below: 1 GiB less 1 MiB is 1023 MiB free, against a margin of
// 1024 MiB.
const std::string kNearlyFullLine =
    "Log file DebugMessage.txt is not written: the disk is nearly full (1023 MiB free, 1024 MiB "
    "kept free)";

TEST_F(LogFileSpace, ANearlyFullDiskStopsTheFileWithAWarningAndItResumesWhenSpaceReturns) {
    connect();
    ShowMessage("one\n");
    available = kGiB - kMiB;  // less than the 1 GiB kept free
    ShowMessage("two\n");
    ASSERT_TRUE(waitFor(warned, kRetryMs));
    EXPECT_EQ(windowWarning("logfile"), kNearlyFullLine);
    // Logged text is not written at once: "one" was still waiting when the space fell, so neither
    // line is in the file.
    EXPECT_EQ(readFile(kLogFileName), "");
    available = 2 * kGiB;
    ASSERT_TRUE(waitFor([] { return !warned(); }, kRetryMs));
    ShowMessage("three\n");
    disconnect();
    EXPECT_EQ(readFile(kLogFileName),
              "one\ntwo\n\n" + kNearlyFullLine + "\n\n" + kAgainLine + "\nthree\n");
    EXPECT_EQ(log(), readFile(kLogFileName));
}

struct SpaceCase {
    const char *name;
    std::uintmax_t capacity;
    std::uintmax_t available;
    bool written;
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const SpaceCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const SpaceCase kSpaceCases[] = {
    {"LargeDiskWithRoom",        100 * kGiB, kGiB + kMiB,      true},
    {"LargeDiskBelowOneGiB",     100 * kGiB, kGiB - 1,         false},
    {"SmallDiskAboveFivePct",    10 * kGiB,  600 * kMiB,       true},
    {"SmallDiskBelowFivePct",    10 * kGiB,  500 * kMiB,       false},
    {"TheTextItselfWouldCross",  10 * kGiB,  512 * kMiB + 2,   false},
};
// clang-format on

class LogFileSpaceCases : public LogFileSpace, public ::testing::WithParamInterface<SpaceCase> {};

// The margin must still be free after the text is written. In the last case the margin is 512 MiB
// and 2 bytes more are free; the 5 bytes of "text\n" would leave 3 too few, so nothing is written.
TEST_P(LogFileSpaceCases, TheFileIsWrittenOnlyAboveTheMargin) {
    capacity = GetParam().capacity;
    available = GetParam().available;
    connect();
    ShowMessage("text\n");
    // Closing settles whether the text is written, so the checks need no wait.
    disconnect();
    EXPECT_EQ(readFile(kLogFileName) == "text\n", GetParam().written) << readFile(kLogFileName);
    EXPECT_EQ(warned(), !GetParam().written);
}

// The names become part of the test names, where GoogleTest allows no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Disks, LogFileSpaceCases, ::testing::ValuesIn(kSpaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogFile, SwitchingOnAnOpenPortAgainLosesNoLoggedText) {
    connect();
    ShowMessage("kept\n");
    // The port is already open here; switching on again must not start the log file afresh and
    // drop "kept".
    operate(mainPanel, MAIN_CONNECT, 1);
    EXPECT_EQ(ConnectStatus, 1);
    disconnect();
    EXPECT_EQ(readFile(kLogFileName), "kept\n");
}

TEST_F(LogFile, AWorkingFileShowsNoWarning) {
    connect();
    ShowMessage("fine\n");
    disconnect();
    EXPECT_EQ(windowWarning("logfile"), "");
    EXPECT_EQ(readFile(kLogFileName), "fine\n");
    EXPECT_EQ(log(), "fine\n");
}

}  // namespace
