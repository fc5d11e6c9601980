/*
 * Runs a piece of work in a forked child that has given up root and brings its text back through a
 * pipe, and makes a file that such a child is kept out of. The child calls dropRoot and then the
 * work; the parent gathers the text with readAll and reaps the child. Failures travel in the same
 * string as answers, marked by the prefix "child:".
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace support {

namespace {

bool dropRoot() {
    if (::geteuid() != 0) return true;
    // Groups and gid go first because changing them needs root, which setuid gives away for good.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::string readAll(int fd, int timeoutMs) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[512];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero means end of file: the child has exited and the parent has closed its own write end
        // before reading. An open write end here would hold back the end of file until the
        // timeout.
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
    return "child: no answer in time";
}

}  // namespace

std::string runUnprivileged(const std::function<std::string()> &work, int timeoutMs) {
    int fds[2];
    if (::pipe(fds) != 0) return "child: no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "child: no fork";
    if (child == 0) {
        ::close(fds[0]);
        const std::string answer = dropRoot() ? work() : "child: could not give up root";
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer = readAll(fds[0], timeoutMs);
    ::close(fds[0]);
    // After a timeout the child may still be running, and waitpid would block on it. A child that
    // has already exited is not reaped yet, so its pid cannot belong to another process.
    if (answer.rfind("child:", 0) == 0) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

std::string makeForbiddenFile(const std::string &path, const char *groupWhenRoot) {
    std::ofstream(path) << "not a serial device";
    struct stat info {};
    if (::geteuid() == 0) {
        const group *wanted = ::getgrnam(groupWhenRoot);
        if (wanted) (void)!::chown(path.c_str(), 0, wanted->gr_gid);
        ::chmod(path.c_str(), 0660);
    } else {
        ::chmod(path.c_str(), 0);
    }
    ::stat(path.c_str(), &info);
    const group *owner = ::getgrgid(info.st_gid);
    // A group id without an entry in the group database comes back as its number.
    return owner ? owner->gr_name : std::to_string(info.st_gid);
}

}  // namespace support
