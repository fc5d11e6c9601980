#include "net/tcp_link.h"

#include <poll.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <QSignalBlocker>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net {

TcpLink::TcpLink() {
    retryTimer_.setSingleShot(true);
    QObject::connect(&retryTimer_, &QTimer::timeout, [this] { connectNow(); });
    connectTimer_.setSingleShot(true);
    QObject::connect(&connectTimer_, &QTimer::timeout, [this] { connectTimedOut(); });
    refillTimer_.setSingleShot(true);
    refillTimer_.setInterval(0);
    QObject::connect(&refillTimer_, &QTimer::timeout, [this] { readAvailable(); });
}

bool TcpLink::open(const platform::LineSettings &settings) {
    close();
    if (!resolve(settings, Scheme::Tcp)) return false;
    auto socket = std::make_unique<QTcpSocket>();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(kHoldLimit);
    const bool waiting = settings.connectWaitMs > 0;
    if (waiting) {  // a caller that may wait: the link opens connected or not at all
        socket->connectToHost(address_, port_);
        if (!socket->waitForConnected(settings.connectWaitMs))
            return fail(socket->errorString().toStdString());
    }
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { readAvailable(); });
    QObject::connect(socket.get(), &QTcpSocket::disconnected,
                     [this] { dropped(socket_->errorString().toStdString()); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred,
                     [this] { dropped(socket_->errorString().toStdString()); });
    QObject::connect(socket.get(), &QTcpSocket::connected, [this] { connected(); });
    socket_ = std::move(socket);
    pauseMs_ = kFirstPauseMs;
    everConnected_ = waiting;
    reconnecting_ = false;
    connectedAt_.invalidate();
    if (waiting) connectedAt_.start();
    if (!waiting) connectNow();
    return true;
}

void TcpLink::close() {
    retryTimer_.stop();
    connectTimer_.stop();
    refillTimer_.stop();
    if (!socket_) return;
    sayHeldNotices();
    socket_->disconnect();
    socket_->abort();
    socket_.release()->deleteLater();  // close() may run inside the socket's notification
    received_.clear();
}

long TcpLink::write(const char *data, long count, int timeoutMs) {
    if (!socket_) return -1;
    // A connection on its way is waited for, at most the write's own time-out.
    if (socket_->state() == QAbstractSocket::ConnectingState ||
        socket_->state() == QAbstractSocket::HostLookupState)
        socket_->waitForConnected(std::clamp(connectTimer_.remainingTime(), 0, timeoutMs));
    if (!socket_) return -1;
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        error_ = everConnected_ ? "not connected: the connection is being made again"
                                : "not connected yet: the connection is being made";
        notice(Repeat::NotSent, error_ + "; " + std::to_string(count) + " bytes not sent");
        return 0;
    }
    const long went = sendWithin(data, count, timeoutMs);
    if (went < count)
        notice(Repeat::NotSent, "the camera took " + std::to_string(went) + " of " +
                                    std::to_string(count) + " bytes within " +
                                    std::to_string(timeoutMs) + " ms: the rest not sent (" +
                                    error_ + ")");
    return went;
}

// The bytes go straight to the system's send buffer, as a serial write goes to the driver:
// nothing waits in the program. What the buffer cannot take within the time-out (a camera
// that reads nothing) is not sent, and the count says how much went.
long TcpLink::sendWithin(const char *data, long count, int timeoutMs) {
    const auto fd = static_cast<int>(socket_->socketDescriptor());
    QElapsedTimer clock;
    clock.start();
    long done = 0;
    error_ = "the camera reads nothing";
    while (done < count) {
        const ssize_t n = ::send(fd, data + done, static_cast<std::size_t>(count - done),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error_ = std::strerror(errno);
            break;
        }
        const auto left = static_cast<int>(timeoutMs - clock.elapsed());
        if (left <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    return done;
}

long TcpLink::waitingToSend() const {
    return socket_ ? static_cast<long>(socket_->bytesToWrite()) : 0;
}

void TcpLink::flushInput() {
    if (socket_) socket_->readAll();
    received_.clear();
}

long TcpLink::read(char *buffer, long count) {
    const long n = NetLink::read(buffer, count);
    // What the camera sent beyond the limit waits with the socket; it comes once read.
    if (n > 0 && socket_ && socket_->bytesAvailable() > 0)
        refillTimer_.start();
    return n;
}

// At most kHoldLimit bytes wait unread: a camera that sends faster than the program reads
// is held back by the connection itself, not by the program's memory.
void TcpLink::readAvailable() {
    const auto room = static_cast<qint64>(kHoldLimit) - static_cast<qint64>(received_.size());
    if (!socket_ || room <= 0) return;
    const QByteArray bytes = socket_->read(room);
    if (bytes.isEmpty()) return;
    take(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
         static_cast<std::size_t>(bytes.size()));
}

// The connection is gone (or an attempt to make it failed): the next attempt after a pause
// that doubles each time, up to a bound. A connection that lived starts the pauses again
// from the first; one dropped soon after it was made counts as a failed attempt, so a
// camera that takes connections and drops them at once is not called ever faster. A
// message begun is lost with the connection.
void TcpLink::dropped(const std::string &why) {
    if (!socket_ || retryTimer_.isActive()) return;
    if (socket_->state() == QAbstractSocket::ConnectedState) return;  // a passing error
    connectTimer_.stop();
    if (connectedAt_.isValid() && connectedAt_.elapsed() >= kLivedMs) pauseMs_ = kFirstPauseMs;
    connectedAt_.invalidate();
    const bool lost = everConnected_ && !reconnecting_;
    notice((lost ? "connection lost (" : "connection not made (") + why +
           "): trying again in " + std::to_string(pauseMs_) + " ms");
    reconnecting_ = everConnected_;
    retryTimer_.start(pauseMs_);
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
}

void TcpLink::connectNow() {
    if (!socket_) return;
    {
        const QSignalBlocker quiet(socket_.get());  // the attempt given up says nothing
        socket_->abort();
    }
    socket_->connectToHost(address_, port_);
    if (socket_ && socket_->state() != QAbstractSocket::ConnectedState)
        connectTimer_.start(kConnectMs);
}

// No answer in time: the attempt is given up like one the camera refused.
void TcpLink::connectTimedOut() {
    if (!socket_ || socket_->state() == QAbstractSocket::ConnectedState) return;
    {
        const QSignalBlocker quiet(socket_.get());
        socket_->abort();
    }
    dropped("no answer within " + std::to_string(kConnectMs) + " ms");
}

void TcpLink::connected() {
    connectTimer_.stop();
    connectedAt_.start();
    const bool again = reconnecting_;
    everConnected_ = true;
    reconnecting_ = false;
    notice(again ? "connection made again" : "connected");
}

}  // namespace net
