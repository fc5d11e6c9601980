// A camera reached by VISCA over IP (udp:HOST[:PORT]). Every VISCA message written goes out
// in a datagram of its own with the link's next sequence number; the reply datagrams'
// payloads are handed up as the bytes a serial line would carry. Opening the link resets
// the camera's sequence number. A message unanswered within the reply time-out is sent once
// more with its number, then reported as timed out. Datagrams that are malformed, of an
// unexpected type, from another sender, or plainly a repeat of a reply already taken are
// reported and dropped; a reply out of order is reported and handed up. A camera that
// numbers its replies itself has them taken in the order of the messages. A message the
// camera refuses for an abnormal sequence number (control reply 0F 01) is sent once more
// after the numbers are reset. A notice that could come with every datagram is said at
// most once a second, with a count.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "net/net_link.h"
#include "visca/ip_sequence.h"

namespace net {

class UdpLink final : public NetLink {
public:
    UdpLink();
    ~UdpLink() override {
        onNotice = nullptr;  // the owner may be gone
        close();
    }

    bool open(const platform::LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return socket_ != nullptr; }
    long write(const char *data, long count, int timeoutMs) override;
    void flushInput() override;
    int restWatchDescriptor() const override {
        return socket_ ? static_cast<int>(socket_->socketDescriptor()) : -1;
    }

private:
    void readNow() override { readPending(true); }
    void readPending(bool tell);
    void handle(const QHostAddress &from, quint16 fromPort, std::span<const std::uint8_t> bytes,
                bool tell);
    void handleReply(const visca::ip::Unpacked &u, bool tell);
    void handleControl(const visca::ip::Unpacked &u);
    void sequenceRefused(std::uint32_t sequence);
    bool sendMessage(std::span<const std::uint8_t> message, bool afterReset = false);
    bool sendDatagram(const visca::ip::Datagram &datagram);
    void checkDue();
    void armTimer();
    std::int64_t nowMs() const { return clock_.elapsed(); }

    std::unique_ptr<QUdpSocket> socket_;
    QTimer dueTimer_;
    QElapsedTimer clock_;
    visca::ip::SequenceBook book_;
    std::vector<visca::ip::Due> due_;
    std::vector<std::uint8_t> outgoing_;  // a message written in pieces, until its FF
    int timeoutMs_ = 300;
};

}  // namespace net
