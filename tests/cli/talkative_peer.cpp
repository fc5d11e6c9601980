/*
 * Plays a camera end that keeps sending from its own thread. The constructor opens the
 * pseudo-terminal or the loopback listener and starts the loop only if that worked. Each turn
 * finds a descriptor to talk on, waits in poll, drops what the program wrote and sends when the
 * bytes are due. While the loop runs, the threads share only the atomic stop flag and byte count;
 * the destructor joins before it closes the descriptors.
 */
#include "talkative_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace clitest {

namespace {

constexpr int kTurnMs = 20;  // how often the stop is looked at while nothing is due

int openPty(std::string &device) {
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) return -1;
    // Raw mode keeps the terminal layer from echoing or translating the binary bytes.
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    device = ::ptsname(fd);
    return fd;
}

int openListener(std::string &device) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname reads it back for the device
    // string.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return -1;
    device = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    return fd;
}

}  // namespace

TalkativePeer::TalkativePeer(PeerLine line, std::vector<std::uint8_t> bytes, int everyMs)
    : bytes_(std::move(bytes)), everyMs_(everyMs), tcp_(line == PeerLine::Tcp) {
    fd_ = tcp_ ? openListener(device_) : openPty(device_);
    if (fd_ < 0) {
        device_.clear();
        return;
    }
    thread_ = std::thread([this] { talk(); });
}

TalkativePeer::~TalkativePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (accepted_ >= 0) ::close(accepted_);
    if (fd_ >= 0) ::close(fd_);
}

int TalkativePeer::connection() {
    if (!tcp_) return fd_;
    if (accepted_ < 0) accepted_ = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return accepted_;
}

void TalkativePeer::talk() {
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now();
    std::uint8_t dropped[4096];
    // POLLOUT is asked for only when sending without pause: an idle line is nearly always
    // writable, so with an interval poll would return at once and the loop would spin.
    const short events = static_cast<short>(everyMs_ == 0 ? POLLIN | POLLOUT : POLLIN);
    while (!stop_) {
        const int fd = connection();
        // The sleep is cut to at most kTurnMs: with the next send 500 ms away, poll still returns
        // after 20 ms so that the stop is seen.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        pollfd p{fd < 0 ? fd_ : fd, fd < 0 ? short{POLLIN} : events, 0};
        ::poll(&p, 1, everyMs_ == 0 ? kTurnMs : std::clamp<int>(wait.count(), 0, kTurnMs));
        if (fd < 0) continue;
        if (p.revents & (POLLHUP | POLLERR)) {
            // Nobody at the other end (yet, or any more): wait for the next one.
            if (tcp_) ::close(std::exchange(accepted_, -1));
            ::poll(nullptr, 0, kTurnMs);
            continue;
        }
        while (::read(fd, dropped, sizeof dropped) > 0) {
        }
        if (Clock::now() < due) continue;
        const ssize_t n = tcp_ ? ::send(fd, bytes_.data(), bytes_.size(), MSG_NOSIGNAL)
                               : ::write(fd, bytes_.data(), bytes_.size());
        if (n > 0) sent_ += n;
        // Counting on from the last due time keeps the pace from drifting; a late turn is made up
        // by sending again without a wait.
        due = everyMs_ == 0 ? Clock::now() : due + std::chrono::milliseconds(everyMs_);
    }
}

}  // namespace clitest
