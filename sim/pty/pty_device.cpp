// openpty, raw mode on the slave (cfmakeraw), non-blocking close-on-exec master.
#include "sim/pty/pty_device.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

// Opens a pseudo-terminal pair, sets it up for binary traffic and keeps both ends open for the
// object's life, with any failed step thrown as a system_error built from errno.
[[noreturn]] void fail(const char *what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Reads the present flags first, because the set command replaces the whole set.
void addFlags(int fd, int getCommand, int setCommand, int flags, const char *what) {
    const int current = fcntl(fd, getCommand);
    if (current < 0 || fcntl(fd, setCommand, current | flags) < 0) fail(what);
}

}  // namespace

PtyDevice::PtyDevice() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) fail("openpty");
    try {
        termios settings{};
        if (tcgetattr(slave_, &settings) != 0) fail("tcgetattr");
        // Without raw mode the terminal layer could echo, translate or hold back bytes of the
        // binary messages.
        cfmakeraw(&settings);
        cfsetspeed(&settings, B115200);
        if (tcsetattr(slave_, TCSANOW, &settings) != 0) fail("tcsetattr");
        addFlags(master_, F_GETFL, F_SETFL, O_NONBLOCK, "fcntl O_NONBLOCK");
        addFlags(master_, F_GETFD, F_SETFD, FD_CLOEXEC, "fcntl FD_CLOEXEC");
        addFlags(slave_, F_GETFD, F_SETFD, FD_CLOEXEC, "fcntl FD_CLOEXEC");
        const char *name = ptsname(master_);
        if (name == nullptr) fail("ptsname");
        slavePath_ = name;
    } catch (...) {
        // The destructor does not run when the constructor throws, so both ends are closed here.
        close(master_);
        close(slave_);
        throw;
    }
}

PtyDevice::~PtyDevice() {
    close(master_);
    close(slave_);
}

}  // namespace sim
