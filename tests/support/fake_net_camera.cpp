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
    if (!socket_.hasPendingDatagrams()) return std::nullopt;
    const QNetworkDatagram d = socket_.receiveDatagram();
    peer_ = d.senderAddress();
    peerPort_ = static_cast<quint16>(d.senderPort());
    const QByteArray data = d.data();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

void FakeUdpCamera::send(const std::vector<std::uint8_t> &datagram) {
    socket_.writeDatagram(reinterpret_cast<const char *>(datagram.data()),
                          static_cast<qint64>(datagram.size()), peer_, peerPort_);
}

void FakeUdpCamera::sendFromStranger(const std::vector<std::uint8_t> &datagram) {
    QUdpSocket stranger;
    stranger.bind(QHostAddress::LocalHost, 0);
    stranger.writeDatagram(reinterpret_cast<const char *>(datagram.data()),
                           static_cast<qint64>(datagram.size()), peer_, peerPort_);
}

}  // namespace support
