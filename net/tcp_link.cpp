#include "net/tcp_link.h"

#include <algorithm>

namespace net {

TcpLink::TcpLink() {
    retryTimer_.setSingleShot(true);
    QObject::connect(&retryTimer_, &QTimer::timeout, [this] { reconnect(); });
}

bool TcpLink::open(const platform::LineSettings &settings) {
    close();
    if (!resolve(settings, Scheme::Tcp)) return false;
    auto socket = std::make_unique<QTcpSocket>();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->connectToHost(address_, port_);
    if (!socket->waitForConnected(kConnectMs)) return fail(socket->errorString().toStdString());
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { readAvailable(); });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, [this] { dropped(); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, [this] { dropped(); });
    QObject::connect(socket.get(), &QTcpSocket::connected, [this] { connected(); });
    socket_ = std::move(socket);
    pauseMs_ = kFirstPauseMs;
    reconnecting_ = false;
    return true;
}

void TcpLink::close() {
    retryTimer_.stop();
    if (!socket_) return;
    socket_->disconnect();
    socket_->abort();
    socket_.release()->deleteLater();  // close() may run inside the socket's notification
    received_.clear();
}

long TcpLink::write(const char *data, long count, int) {
    if (!socket_) return -1;
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        error_ = "not connected: the connection is being made again";
        return 0;
    }
    const qint64 n = socket_->write(data, count);
    socket_->flush();
    if (n < 0) error_ = socket_->errorString().toStdString();
    return static_cast<long>(std::max<qint64>(0, n));
}

void TcpLink::flushInput() {
    if (socket_) socket_->readAll();
    received_.clear();
}

void TcpLink::readAvailable() {
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty()) return;
    take(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
         static_cast<std::size_t>(bytes.size()));
}

// The connection is gone (or an attempt to make it failed): the next attempt after a pause
// that doubles each time, up to a bound. A message begun is lost with the connection.
void TcpLink::dropped() {
    if (!socket_ || retryTimer_.isActive()) return;
    if (socket_->state() == QAbstractSocket::ConnectedState) return;  // a passing error
    const std::string why = socket_->errorString().toStdString();
    notice((reconnecting_ ? "connection not made (" : "connection lost (") + why +
           "): trying again in " + std::to_string(pauseMs_) + " ms");
    reconnecting_ = true;
    retryTimer_.start(pauseMs_);
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
}

void TcpLink::reconnect() {
    if (!socket_) return;
    socket_->abort();
    socket_->connectToHost(address_, port_);
}

void TcpLink::connected() {
    if (!reconnecting_) return;
    reconnecting_ = false;
    pauseMs_ = kFirstPauseMs;
    notice("connection made again");
}

}  // namespace net
