/*
 * Keeps one temporary file that has no name in its folder and transfers bytes at offsets the
 * caller gives. A successful open must come before write or read. Since the descriptor is the only
 * hold on the file, closing it or ending the process gives the disk space back.
 */
#include "platform/log_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::string reason(const char *what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// A file without a name where the file system makes one; else a named one, unlinked at once.
int openUnnamed(const std::string &folder) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors mean that O_TMPFILE is not supported here, so the named way is tried. Any
    // other failure is returned with errno left for the message.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
    std::string name = (std::filesystem::path(folder) / "quelvane-log-XXXXXX").string();
    // mkostemp replaces the six X characters in place, so it needs the string's writable buffer.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

SpillFile::~SpillFile() {
    close();
}

bool SpillFile::open(const std::string &folder, std::string &why) {
    // A file already held is given up first, so its contents are gone even if this open fails.
    close();
    std::error_code ec;
    const std::string place =
        folder.empty() ? std::filesystem::temp_directory_path(ec).string() : folder;
    if (place.empty()) {
        why = "no temporary folder: " + ec.message();
        return false;
    }
    fd_ = openUnnamed(place);
    if (fd_ < 0) why = reason(("cannot make a temporary file in " + place).c_str(), errno);
    return fd_ >= 0;
}

bool SpillFile::write(const void *data, std::size_t size, std::uint64_t offset,
                      std::string &why) {
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, size, static_cast<off_t>(offset));
        // A signal came before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            why = reason("cannot write the temporary file", n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool SpillFile::read(void *data, std::size_t size, std::uint64_t offset) const {
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 means the file ends before `size` bytes; `data` may already be partly
        // filled.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

void SpillFile::truncate() {
    if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) close();  // the next spill makes a new one
}

void SpillFile::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the file as closed, so a second close, such as the destructor's, does nothing.
    fd_ = -1;
}

}  // namespace platform
