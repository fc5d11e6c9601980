/*
 * Opens a serial device in raw mode, writes whole messages to it and gathers replies until a byte
 * count or a deadline is reached. The descriptor stays open for the object's life.
 */
#include "pty_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim::test {

PtyClient::PtyClient(const std::string &path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios settings{};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    cfsetspeed(&settings, B115200);
    tcsetattr(fd_, TCSANOW, &settings);
}

PtyClient::~PtyClient() {
    if (fd_ >= 0) close(fd_);
}

bool PtyClient::send(const std::vector<std::uint8_t> &bytes) {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> PtyClient::receive(std::size_t count, std::chrono::milliseconds limit,
                                             const std::function<void()> &whileWaiting) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        // Runs before each poll, which then does not block, so the caller can do the other end's
        // work on this thread; without a callback each poll waits up to 10 ms.
        if (whileWaiting) whileWaiting();
        pollfd pfd{fd_, POLLIN, 0};
        if (poll(&pfd, 1, whileWaiting ? 0 : 10) <= 0) continue;
        std::uint8_t buffer[256];
        // Asking for no more than is missing leaves later bytes queued for the next call.
        const ssize_t got = read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

}  // namespace sim::test
