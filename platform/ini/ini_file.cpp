#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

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

std::string tempName(const std::string &path) {
    return path + ".tmp" + std::to_string(::getpid()) + "." +
           std::to_string(gTempCounter.fetch_add(1));
}

// Creates a new, unused file "<path>.tmp<pid>.<n>" and returns its descriptor.
int createTemp(const std::string &path, mode_t mode, std::string &tempPath) {
    if (faultAt(IniWriteFault::kCreate, EACCES)) return -1;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        tempPath = tempName(path);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A file without a name in the directory of `path`, or -1 where the system has none.
int createUnnamed(const std::string &path, mode_t mode) {
    if (faultAt(IniWriteFault::kCreate, EACCES)) return -1;
#ifdef O_TMPFILE
    return ::open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    static_cast<void>(path), static_cast<void>(mode);
    return -1;
#endif
}

// Gives the complete unnamed file a temporary name beside `path`, for the rename.
bool nameUnnamed(int fd, const std::string &path, std::string &tempPath) {
#ifdef O_TMPFILE
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        tempPath = tempName(path);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd, "", AT_FDCWD, tempPath.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST) break;
    }
#else
    static_cast<void>(fd), static_cast<void>(path);
#endif
    tempPath.clear();
    return false;
}

bool isDecimal(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool endsWithIni(std::string_view name) {
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    for (char &c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".ini";
}

// "<target or any *.ini>.tmp<pid>.<n>" of a process that no longer runs.
bool isStaleTemp(std::string_view file, std::string_view target) {
    const std::size_t tmp = file.rfind(".tmp");
    if (tmp == file.npos || tmp == 0) return false;
    const std::string_view base = file.substr(0, tmp), rest = file.substr(tmp + 4);
    if (base != target && !endsWithIni(base)) return false;
    const std::size_t dot = rest.find('.');
    if (dot == rest.npos || !isDecimal(rest.substr(0, dot)) || !isDecimal(rest.substr(dot + 1)))
        return false;
    long pid = 0;
    const std::string_view digits = rest.substr(0, dot);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), pid).ec != std::errc() ||
        pid <= 0 || pid == ::getpid() || pid != static_cast<pid_t>(pid))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A save killed on a system without unnamed files leaves its temporary file; the next save
// beside it removes those of processes that are gone.
void removeStaleTemps(const std::string &path) {
    namespace fs = std::filesystem;
    const std::string target = fs::path(path).filename().string();
    std::error_code error;
    for (fs::directory_iterator it(directoryOf(path), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && isStaleTemp(name, target)) fs::remove(it->path(), error);
        error.clear();
    }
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

namespace {

constexpr const char *kNotRegular = "not a regular file";

// Opens `path` for reading when it is a regular file; an invalid descriptor, with the
// reason in gLastError and `code` the failure's, when not.
FileDescriptor openRegular(const std::string &path, int &code) {
    // Opening a pipe for reading would wait for a writer: nothing waits before the check.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    code = kIniErrFileOpen;
    if (!file.valid()) return FileDescriptor(failure(-1));
    struct stat info {};
    code = kIniErrFileRead;
    if (::fstat(file.get(), &info) != 0) return FileDescriptor(failure(-1));
    if (!S_ISREG(info.st_mode)) return FileDescriptor(failure(-1, kNotRegular));
    code = kIniOk;
    return file;
}

}  // namespace

std::string inputFileProblem(const std::string &path) {
    int code = kIniOk;
    return openRegular(path, code).valid() ? std::string() : gLastError;
}

std::string outputFileProblem(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};  // a new name (or none to be made)
    if (S_ISREG(info.st_mode)) return {};
    return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : std::string(kNotRegular);
}

int readIniFile(const std::string &path, const std::function<void(std::string_view)> &consume) {
    gLastError.clear();
    int code = kIniOk;
    FileDescriptor file = openRegular(path, code);
    if (!file.valid()) return code;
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

namespace {

constexpr int kUnnamedUnavailable = 1;

// One attempt at replacing `path`, through an unnamed file or a named temporary one.
int writeReplacing(const std::string &path, const IniTextProducer &produce, bool unnamed) {
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    std::string tempPath;
    // Created 0666 and narrowed by the umask, as a new file would be.
    FileDescriptor temp(unnamed ? createUnnamed(path, 0666) : createTemp(path, 0666, tempPath));
    if (!temp.valid()) return unnamed ? kUnnamedUnavailable : failure(kIniErrFileWrite);
    if (replacing) ::fchmod(temp.get(), existing.st_mode & 07777);  // keep the old permissions
    bool done = fillAndSync(temp.get(), produce);
    if (done && unnamed && !nameUnnamed(temp.get(), path, tempPath)) return kUnnamedUnavailable;
    done = done && (temp.close() || failed());
    done = done && ((!faultAt(IniWriteFault::kRename, EBUSY) &&
                     ::rename(tempPath.c_str(), path.c_str()) == 0) ||
                    failed());
    if (done) return kIniOk;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    return kIniErrFileWrite;
}

}  // namespace

// The text is written into a file that has no name until it is complete (where the system
// offers such files), so a crash while writing leaves nothing behind; it is named only for
// the rename over the target.
int writeIniFileAtomically(const std::string &path, const IniTextProducer &produce) {
    gLastError.clear();
    // A pipe or a device is never replaced by the text's file (a folder refuses the rename
    // itself, in the system's words).
    if (outputFileProblem(path) == kNotRegular) {
        errno = EINVAL;
        return failure(kIniErrFileWrite, kNotRegular);
    }
    removeStaleTemps(path);
    int result = writeReplacing(path, produce, true);
    if (result == kUnnamedUnavailable) result = writeReplacing(path, produce, false);
    if (result == kIniOk) syncDirectory(path);
    return result;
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
