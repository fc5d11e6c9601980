/*
 * Copies logged text to the log file by way of a buffer in memory. mirrorToLogFile gathers text,
 * and writeWaiting does the writing when enough has gathered, when a second has passed, on the
 * timer's tick, and at opening and closing. A failed write puts a warning in `state.failure`;
 * while it is set, new text is only held back, up to a limit, and the timer keeps trying. The
 * first write that works clears the warning and tells how much was lost.
 */
#include "app/log_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWriteInterval = std::chrono::seconds(1);
constexpr std::size_t kWriteAmount = 64 * 1024;
// What is kept for a file that cannot be written; more is counted and left out.
constexpr std::size_t kBacklogLimit = 4 * 1024 * 1024;
constexpr const char *kWarningKey = "logfile";
constexpr std::uintmax_t kMarginCap = std::uintmax_t{1} << 30;  // 1 GiB
constexpr std::uintmax_t kMarginShare = 20;  // 5 % of the disk

struct LogFileState {
    bool mirroring = false;
    std::string waiting;      // logged, not yet in the file
    std::size_t dropped = 0;  // left out while the file could not be written
    std::string failure;      // the warning while the file does not work
    Clock::time_point lastWrite;
};

LogFileState state;

void writeWaiting();

platform::Repeater &writeTimer() {
    // The tick writes text that no later message would push out, and makes the retries during a
    // failure. The timer is created once and never deleted, so no destructor runs for it at exit.
    static platform::Repeater *timer = new platform::Repeater(1000, [] {
        if (state.mirroring) writeWaiting();
    });
    return *timer;
}

void showWarning(const std::string &text) {
    if (mainPanel > 0) SetPanelWarningText(mainPanel, kWarningKey, text.c_str());
}

std::optional<DiskSpace> systemSpace(const std::string &path) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A plain file name has no parent path, and the space query needs a folder to look at.
    if (folder.empty()) folder = ".";
    const std::filesystem::space_info info = std::filesystem::space(folder, error);
    if (error) return std::nullopt;
    return DiskSpace{info.capacity, info.available};
}

DiskSpaceProbe &spaceProbe() {
    static DiskSpaceProbe probe = systemSpace;
    return probe;
}

void warn(const std::string &text) {
    // Each failed retry comes through here, so the same text is reported once. The failure is
    // stored before the message is logged: should that message come back to mirrorToLogFile, it is
    // just held and starts no new write.
    if (text == state.failure) return;
    state.failure = text;
    showWarning(text);
    ShowMessage("\n%s\n", text.c_str());
}

void fail(const char *what, int error) {
    warn(std::string("Log file ") + kLogFileName + " cannot be " + what + ": " +
         std::strerror(error));
}

std::string mebibytes(std::uintmax_t bytes) {
    // The shift divides by 1048576 and rounds down, so 1572864 bytes read as "1 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

// False, with the warning, when `size` more bytes would leave the disk too little room.
bool roomFor(std::size_t size) {
    const std::optional<DiskSpace> space = spaceProbe()(appFilePath(kLogFileName));
    // When the free space cannot be found out, writing goes ahead and fopen or fwrite gives the
    // verdict.
    if (!space) return true;
    const std::uintmax_t margin = logFileSpaceMargin(space->capacity);
    // The first comparison keeps the unsigned subtraction in the second from wrapping round when
    // less than the margin is free.
    if (space->available >= margin && space->available - margin >= size) return true;
    warn(std::string("Log file ") + kLogFileName + " is not written: the disk is nearly full (" +
         mebibytes(space->available) + " free, " + mebibytes(margin) + " kept free)");
    return false;
}

// Failure and count are cleared before the message is logged, so that the message is treated as
// normal text and the same loss is not told twice.
void recovered() {
    if (state.failure.empty()) return;
    state.failure.clear();
    showWarning("");
    std::size_t dropped = state.dropped;
    state.dropped = 0;
    if (dropped == 0)
        ShowMessage("\nLog file %s is written again\n", kLogFileName);
    else
        ShowMessage(
            "\nLog file %s is written again; %zu characters logged meanwhile are not in it\n",
            kLogFileName, dropped);
}

bool ensureOpen() {
    if (Savefptr) return true;
    // Append mode keeps what earlier runs wrote.
    Savefptr = std::fopen(appFilePath(kLogFileName).c_str(), "a");
    if (!Savefptr) {
        fail("opened", errno);
        return false;
    }
    // Unbuffered: the text is gathered here, so a failed write says exactly what is missing.
    std::setvbuf(Savefptr, nullptr, _IONBF, 0);
    return true;
}

// Also does its work with nothing waiting: a write of no bytes leaves the buffer empty, so an idle
// tick can clear a warning once there is room and the file opens.
void writeWaiting() {
    state.lastWrite = Clock::now();
    if (!roomFor(state.waiting.size()) || !ensureOpen()) return;
    std::size_t written = std::fwrite(state.waiting.data(), 1, state.waiting.size(), Savefptr);
    // Only the part the file took is removed. If 60 of 100 characters were written, the other 40
    // wait for the next try.
    state.waiting.erase(0, written);
    if (state.waiting.empty()) {
        recovered();
        return;
    }
    // errno is saved at once because fclose may change it.
    int error = errno;
    std::fclose(Savefptr);  // reopened at the next try
    Savefptr = nullptr;
    fail("written", error);
}

}  // namespace

void openLogFile() {
    state.mirroring = true;
    state.waiting.clear();
    // The buffer is empty here, but this call opens the file, so a folder or disk that does not
    // work is reported at start and not at the first message.
    writeWaiting();
    writeTimer().start();
}

void closeLogFile() {
    if (!state.mirroring) return;
    // One last attempt. Text that still cannot be written is added to the dropped count below and
    // let go.
    if (!state.waiting.empty()) writeWaiting();
    state.mirroring = false;
    writeTimer().stop();
    if (!state.waiting.empty()) state.dropped += state.waiting.size();
    state.waiting.clear();
    if (Savefptr) std::fclose(Savefptr);
    Savefptr = nullptr;
}

void mirrorToLogFile(const char *text, std::size_t size) {
    if (!state.mirroring) return;
    if (!state.failure.empty()) {
        // A message that does not fit is left out whole. With 4194000 characters held of the
        // 4194304 allowed, one of 500 is dropped, while one of 200 still gets in.
        if (state.waiting.size() + size > kBacklogLimit)
            state.dropped += size;
        else
            state.waiting.append(text, size);
        return;
    }
    state.waiting.append(text, size);
    if (state.waiting.size() >= kWriteAmount || Clock::now() - state.lastWrite >= kWriteInterval)
        writeWaiting();
}

std::uintmax_t logFileSpaceMargin(std::uintmax_t capacity) {
    // A disk of 10 GiB keeps 512 MiB free; for 100 GiB the share would be 5 GiB, so the cap of 1
    // GiB applies.
    return std::min(capacity / kMarginShare, kMarginCap);
}

void setLogFileSpaceProbe(DiskSpaceProbe probe) {
    // An empty probe brings back the real query of the file system.
    spaceProbe() = probe ? std::move(probe) : DiskSpaceProbe(systemSpace);
}

void resetLogFile() {
    // Closing comes first because closeLogFile relies on `mirroring` to stop the timer and close
    // the file; with the state already reset it would return at once.
    closeLogFile();
    state = LogFileState{};
    showWarning("");
}
