#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ini/ini_document.h"

namespace platform {

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kTempAttempts = 100;

std::atomic<IniWriteFault> gFault{IniWriteFault::kNone};
std::atomic<unsigned> gTempCounter{0};
thread_local std::string gLastError;

// Records the system's reason of a failed step (errno, or `reason` when given).
bool failed(const char *reason = nullptr) {
    gLastError = reason ? reason : std::strerror(errno);
    return false;
}
int failure(int code, const char *reason = nullptr) {
    failed(reason);
    return code;
}

// Fails the step as `error` would, when the test seam asks for it there.
bool faultAt(IniWriteFault step, int error) {
    if (gFault.load() != step) return false;
    errno = error;
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == path.npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a new, unused file "<path>.tmp<pid>.<n>" and returns its descriptor.
int createTemp(const std::string &path, mode_t mode, std::string &tempPath) {
    if (faultAt(IniWriteFault::kCreate, EACCES)) return -1;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        tempPath = path + ".tmp" + std::to_string(::getpid()) + "." +
                   std::to_string(gTempCounter.fetch_add(1));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool fillAndSync(int fd, const IniTextProducer &produce) {
    if (faultAt(IniWriteFault::kWrite, ENOSPC)) return failed();
    if (!produce([fd](std::string_view piece) { return writeAll(fd, piece); })) return failed();
    if (faultAt(IniWriteFault::kSync, EIO) || ::fsync(fd) != 0) return failed();
    return true;
}

void syncDirectory(const std::string &path) {
    FileDescriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

void setIniWriteFaultForTesting(IniWriteFault fault) {
    gFault.store(fault);
}

const std::string &lastIniFileError() {
    return gLastError;
}

int readIniFile(const std::string &path, const std::function<void(std::string_view)> &consume) {
    gLastError.clear();
    // Opening a pipe for reading would wait for a writer: nothing waits before the check.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return failure(kIniErrFileOpen);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(kIniErrFileRead);
    if (!S_ISREG(info.st_mode)) return failure(kIniErrFileRead, "not a regular file");
    std::size_t total = 0;
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(kIniErrFileRead);
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > kIniMaxFileSize) return failure(kIniErrFileRead, "larger than 1 GiB");
        consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    return kIniOk;
}

int writeIniFileAtomically(const std::string &path, const IniTextProducer &produce) {
    gLastError.clear();
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    std::string tempPath;
    FileDescriptor temp(createTemp(path, 0666, tempPath));  // narrowed by the umask
    if (!temp.valid()) return failure(kIniErrFileWrite);
    if (replacing) ::fchmod(temp.get(), existing.st_mode & 07777);  // keep the old permissions
    const bool written = fillAndSync(temp.get(), produce);
    const bool closed = written && (temp.close() || failed());
    const bool renamed = closed && ((!faultAt(IniWriteFault::kRename, EBUSY) &&
                                     ::rename(tempPath.c_str(), path.c_str()) == 0) ||
                                    failed());
    if (!renamed) {
        ::unlink(tempPath.c_str());
        return kIniErrFileWrite;
    }
    syncDirectory(path);
    return kIniOk;
}

int IniDocument::readFromFile(const std::string &path) {
    IniDocument read;  // this object stays as it is unless the whole file could be read
    IniTextReader reader(read);
    const int result = readIniFile(path, [&reader](std::string_view piece) { reader.feed(piece); });
    if (result != kIniOk) return result;
    reader.finish();
    *this = std::move(read);
    return kIniOk;
}

int IniDocument::writeToFile(const std::string &path) const {
    return writeIniFileAtomically(path, [this](const auto &sink) { return writeInPieces(sink); });
}

}  // namespace platform
