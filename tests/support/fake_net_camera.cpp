#include "tests/support/fake_net_camera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>

namespace support {

FakeUdpCamera::FakeUdpCamera() {
    socket_.bind(QHostAddress::LocalHost, 0);
}

std::string FakeUdpCamera::deviceName() const {
    return "udp:127.0.0.1:" + std::to_string(socket_.localPort());
}

std::optional<std::vector<std::uint8_t>> FakeUdpCamera::receive(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!socket_.hasPendingDatagrams() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        socket_.waitForReadyRead(5);
    }
    // Asks the socket and not the deadline, so a datagram that came in during the last pass is
    // still returned.
    if (!socket_.hasPendingDatagrams()) return std::nullopt;
    const QNetworkDatagram d = socket_.receiveDatagram();
    // Replies follow the latest sender: each datagram received replaces the address and port.
    peer_ = d.senderAddress();
    peerPort_ = static_cast<quint16>(d.senderPort());
    const QByteArray data = d.data();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

void FakeUdpCamera::send(const std::vector<std::uint8_t> &datagram) {
    socket_.writeDatagram(reinterpret_cast<const char *>(datagram.data()),
                          static_cast<qint64>(datagram.size()), peer_, peerPort_);
}

// A new socket has its own source port, so the link gets a datagram at the right address from a
// port that is not the camera's.
void FakeUdpCamera::sendFromStranger(const std::vector<std::uint8_t> &datagram) {
    QUdpSocket stranger;
    stranger.bind(QHostAddress::LocalHost, 0);
    stranger.writeDatagram(reinterpret_cast<const char *>(datagram.data()),
                           static_cast<qint64>(datagram.size()), peer_, peerPort_);
}

void FakeUdpCamera::floodFromStranger(const std::vector<std::uint8_t> &datagram, int times) {
    QUdpSocket stranger;
    stranger.bind(QHostAddress::LocalHost, 0);
    for (int i = 0; i < times; ++i) {
        stranger.writeDatagram(reinterpret_cast<const char *>(datagram.data()),
                               static_cast<qint64>(datagram.size()), peer_, peerPort_);
        // Runs after the 16th, 32nd and each further 16th datagram. Of 40, the last 8 are left for
        // the caller's next event processing.
        if (i % 16 == 15) QCoreApplication::processEvents();
    }
}

}  // namespace support

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace support {

SilentTcpAddress::SilentTcpAddress() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets bind() pick a free port, and getsockname() writes it back into `address`, which
    // the filler below connects to. On Linux a backlog of 0 still holds one connection.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("no listening socket on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The kernel completes this connection without an accept(), so the blocking call returns and
    // the queue's one place is taken.
    if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr *>(&address), length) != 0)
        throw std::runtime_error("the listener's queue could not be filled");
}

SilentTcpAddress::~SilentTcpAddress() {
    if (filler_ >= 0) ::close(filler_);
    if (listener_ >= 0) ::close(listener_);
}

std::string SilentTcpAddress::deviceName() const {
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

}  // namespace support

#include <chrono>

namespace support {

namespace {

// A listener on 127.0.0.1 at a port the system picks; its port through `port`.
int listenOnLoopback(int &port, int receiveBuffer = 0) {
    // Non-blocking, so the accept loop in serve() ends when no connection waits; close-on-exec
    // keeps child processes from holding the port open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    // Set before listen() because connections inherit the buffer size from the listener.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        // The descriptor is closed first, since the caller has not stored it yet and a destructor
        // does not run after its constructor throws.
        throw std::runtime_error("no listening socket on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A steady clock, so that setting the system time cannot shorten or stretch a hold.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

UnreadingTcpPeer::UnreadingTcpPeer() {
    // The small buffer limits what the kernel takes for a connection that nobody accepts, so the
    // sender soon meets a full one.
    listener_ = listenOnLoopback(port_, 4096);
}

UnreadingTcpPeer::~UnreadingTcpPeer() {
    ::close(listener_);
}

std::string UnreadingTcpPeer::deviceName() const {
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

DroppingTcpPeer::DroppingTcpPeer() {
    listener_ = listenOnLoopback(port_);
}

DroppingTcpPeer::~DroppingTcpPeer() {
    for (const Held &h : held_)
        ::close(h.fd);
    ::close(listener_);
}

std::string DroppingTcpPeer::deviceName() const {
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

// Accepts first and drops second, so with a hold of 0 a connection is closed in the call that took
// it. With a hold of 100, one taken at 1000 ms goes in the first call at 1100 or later. The result
// counts connections ever taken, and drops do not lower it.
int DroppingTcpPeer::serve() {
    for (int fd;
         (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        held_.push_back({fd, steadyMs()});
        ++accepted_;
    }
    const std::int64_t now = steadyMs();
    std::erase_if(held_, [&](const Held &h) {
        if (now - h.sinceMs < holdMs_) return false;
        ::close(h.fd);
        return true;
    });
    return accepted_;
}

// New connections are appended and erasing keeps the order, so the last entry is the newest. The
// result is 0 with none held, with full buffers and on an error; MSG_NOSIGNAL makes a closed peer
// such an error instead of a SIGPIPE that ends the test program.
long DroppingTcpPeer::sendToNewest(const std::vector<std::uint8_t> &bytes) {
    if (held_.empty()) return 0;
    const ssize_t n = ::send(held_.back().fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return n > 0 ? static_cast<long>(n) : 0;
}

}  // namespace support
