#include "net/udp_link.h"

#include <QNetworkDatagram>

#include "visca/header.h"

namespace net {

namespace ip = visca::ip;

namespace {
constexpr std::size_t kLargestDatagram = 2048;
}

UdpLink::UdpLink() {
    dueTimer_.setSingleShot(true);
    dueTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&dueTimer_, &QTimer::timeout, [this] { checkDue(); });
}

bool UdpLink::open(const platform::LineSettings &settings) {
    close();
    if (!resolve(settings, Scheme::Udp)) return false;
    timeoutMs_ = settings.replyTimeoutMs > 0 ? settings.replyTimeoutMs : 300;
    auto socket = std::make_unique<QUdpSocket>();
    const QHostAddress any = address_.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QHostAddress::AnyIPv6
                                 : QHostAddress::AnyIPv4;
    if (!socket->bind(any, 0)) return fail(socket->errorString().toStdString());
    QObject::connect(socket.get(), &QUdpSocket::readyRead, [this] { readPending(true); });
    socket_ = std::move(socket);
    clock_.start();
    book_.reset();
    outgoing_.clear();
    ip::Datagram reset;
    ip::encode(ip::PayloadType::ControlCommand, 0, ip::kResetSequence, reset);
    if (!sendDatagram(reset)) {
        const std::string why = error_;
        close();
        return fail(why);
    }
    return true;
}

void UdpLink::close() {
    dueTimer_.stop();
    sayHeldNotices();
    if (!socket_) return;
    socket_->disconnect();
    socket_->close();
    // Deleted later: close() may run inside the socket's own notification.
    socket_.release()->deleteLater();
    received_.clear();
}

// Every whole message goes out in a datagram of its own; a message cut over several writes
// waits here for its FF. The count is what went out (or waits for its end).
long UdpLink::write(const char *data, long count, int) {
    if (!socket_) return -1;
    long stray = 0;
    for (long i = 0; i < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(data[i]);
        if (outgoing_.empty() && !visca::isHeader(byte)) {
            ++stray;  // a datagram holds messages only
            continue;
        }
        outgoing_.push_back(byte);
        if (byte != visca::kTerminator) continue;
        std::vector<std::uint8_t> message;
        message.swap(outgoing_);
        if (!sendMessage(message)) return i + 1 - static_cast<long>(message.size());
    }
    if (stray > 0)
        notice(Repeat::StrayBytes, std::to_string(stray) + " bytes outside a message: not sent");
    return count;
}

bool UdpLink::sendMessage(std::span<const std::uint8_t> message, bool afterReset) {
    ip::Datagram d;
    const std::uint32_t sequence = book_.take();
    if (!ip::encode(ip::typeForMessage(message), sequence, message, d)) {
        notice(Repeat::NotSent, "message of " + std::to_string(message.size()) +
                                    " bytes is longer than 16: not sent");
        return false;
    }
    if (!sendDatagram(d)) return false;
    book_.sent(sequence, d, nowMs(), afterReset);
    armTimer();
    return true;
}

bool UdpLink::sendDatagram(const ip::Datagram &d) {
    const auto *bytes = reinterpret_cast<const char *>(d.bytes.data());
    const qint64 sent = socket_->writeDatagram(bytes, static_cast<qint64>(d.size), address_, port_);
    if (sent == static_cast<qint64>(d.size)) return true;
    error_ = socket_->errorString().toStdString();
    return false;
}

// The camera's replies to what was asked before are taken through the sequence book first,
// so that a reply thrown away is not mistaken for a lost one.
void UdpLink::flushInput() {
    if (socket_) readPending(false);
    received_.clear();
}

void UdpLink::readPending(bool tell) {
    std::uint8_t buffer[kLargestDatagram];
    while (socket_ && socket_->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = socket_->readDatagram(reinterpret_cast<char *>(buffer), sizeof buffer,
                                               &from, &fromPort);
        if (n < 0) break;  // an ICMP error (port unreachable) reads as a failed datagram
        handle(from, fromPort, std::span(buffer, static_cast<std::size_t>(n)), tell);
    }
}

void UdpLink::handle(const QHostAddress &from, quint16 fromPort,
                     std::span<const std::uint8_t> bytes, bool tell) {
    if (!from.isEqual(address_, QHostAddress::TolerantConversion) || fromPort != port_) {
        notice(Repeat::Stranger, "datagram from " + from.toString().toStdString() + ":" +
                                     std::to_string(fromPort) + " ignored: not the camera");
        return;
    }
    const ip::Unpacked u = ip::decode(bytes);
    if (u.problem != ip::Problem::None) {
        notice(Repeat::Malformed, ip::problemText(u) + ": datagram dropped");
        return;
    }
    switch (u.payloadType()) {
        case ip::PayloadType::Reply:
            return handleReply(u, tell);
        case ip::PayloadType::ControlReply:
        case ip::PayloadType::ControlCommand:
            return handleControl(u);
        default:
            notice(Repeat::UnexpectedType,
                   std::string(ip::payloadTypeName(u.type)) + " from the camera: datagram dropped");
    }
}

// A reply is dropped only when it is plainly one already taken; a camera that numbers its
// replies itself is said once and its replies taken in order.
void UdpLink::handleReply(const ip::Unpacked &u, bool tell) {
    const bool ownBefore = book_.ownNumbers();
    const ip::Verdict verdict = book_.replied(u.sequence, u.payload);
    const std::string number = "sequence number " + std::to_string(u.sequence);
    if (!ownBefore && book_.ownNumbers())
        notice("reply with " + number +
               ", not one sent: the camera numbers its replies itself; replies are taken in "
               "the order of the messages");
    if (verdict == ip::Verdict::Repeated) {
        notice(Repeat::Repeated, "reply with repeated " + number + ": datagram dropped");
        return;
    }
    if (verdict == ip::Verdict::OutOfOrder)
        notice(Repeat::OutOfOrder, "reply with " + number + " out of order");
    take(u.payload.data(), u.payload.size(), tell);
    armTimer();
}

void UdpLink::handleControl(const ip::Unpacked &u) {
    const ip::Control control = ip::controlOf(u.payload);
    const bool reply = u.payloadType() == ip::PayloadType::ControlReply;
    if (control == ip::Control::ResetOrAcknowledge && reply)
        return;  // the camera took the reset of the sequence number
    if (control == ip::Control::SequenceError && reply) return sequenceRefused(u.sequence);
    notice(Repeat::ControlReport,
           std::string("camera reports ") + ip::controlName(control, u.payloadType()));
}

// The camera found a message's number abnormal and did not take it: the numbers are reset
// and the message goes once more, with the first number after the reset. A message sent
// again this way and refused again is not sent a third time.
void UdpLink::sequenceRefused(std::uint32_t sequence) {
    const std::optional<ip::Datagram> refused = book_.refusedMessage(sequence);
    if (!refused) {
        notice(Repeat::ControlReport, "camera answered abnormal sequence number " +
                                          std::to_string(sequence) + "; no frame sent again");
        return;
    }
    book_.restartNumbers();
    ip::Datagram reset;
    ip::encode(ip::PayloadType::ControlCommand, 0, ip::kResetSequence, reset);
    const std::span<const std::uint8_t> message = refused->view().subspan(ip::kHeaderBytes);
    if (!sendDatagram(reset) || !sendMessage(message, true)) {
        notice(Repeat::ControlReport,
               "camera answered abnormal sequence number; resetting the numbers failed: " + error_);
        return;
    }
    notice(Repeat::SequenceReset,
           "camera answered abnormal sequence number; sequence reset, frame sent again");
}

void UdpLink::checkDue() {
    if (!socket_) return;
    readPending(true);  // a reply may wait unread behind a busy event loop
    due_.clear();
    book_.due(nowMs(), timeoutMs_, due_);
    for (const ip::Due &d : due_) {
        const std::string number = "sequence number " + std::to_string(d.sequence);
        if (!d.resend) {
            notice(Repeat::TimedOut, "no reply to " + number + ": time-out");
            continue;
        }
        notice(Repeat::SentAgain, "no reply to " + number + " within " +
                                      std::to_string(timeoutMs_) + " ms: sent once more");
        if (!sendDatagram(*d.datagram)) notice(Repeat::NotSent, "sending again failed: " + error_);
    }
    armTimer();
}

void UdpLink::armTimer() {
    const auto deadline = book_.nextDeadline(timeoutMs_);
    if (!deadline) {
        dueTimer_.stop();
        return;
    }
    dueTimer_.start(static_cast<int>(std::max<std::int64_t>(0, *deadline - nowMs())));
}

}  // namespace net
