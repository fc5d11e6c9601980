// Device permissions through the POSIX calls; Windows has no device groups.
#include "platform/device_access.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef _WIN32
std::optional<std::string> deviceDeniedGroup(const std::string &) {
    return std::nullopt;
}
#else
std::optional<std::string> deviceDeniedGroup(const std::string &path) {
    // Only EACCES counts as a refusal; a missing device fails with ENOENT and gives no group.
    if (::access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES) return std::nullopt;
    struct stat info {};
    // If the device vanishes between the two calls, the result is an empty name, which still reads
    // as denied.
    if (::stat(path.c_str(), &info) != 0) return std::string();
    const group *owner = ::getgrgid(info.st_gid);
    return owner ? std::string(owner->gr_name) : std::to_string(info.st_gid);
}
#endif

}  // namespace platform
