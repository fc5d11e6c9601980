// A camera reached by VISCA over IP (udp:HOST[:PORT]). Every VISCA message written goes out
// in a datagram of its own with the link's next sequence number; the reply datagrams'
// payloads are handed up as the bytes a serial line would carry. Opening the link resets
// the camera's sequence number. A message unanswered within the reply time-out is sent once
// more with its number, then reported as timed out. Datagrams that are malformed, of an
// unexpected type, from another sender, or whose number is unknown or repeated are reported
// and dropped; a reply out of order is reported and handed up.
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
    ~UdpLink() override { close(); }

    bool open(const platform::LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return socket_ != nullptr; }
    long write(const char *data, long count, int timeoutMs) override;
    void flushInput() override;

private:
    void readPending(bool tell);
    void handle(const QHostAddress &from, quint16 fromPort, std::span<const std::uint8_t> bytes,
                bool tell);
    void handleReply(const visca::ip::Unpacked &u, bool tell);
    void handleControl(const visca::ip::Unpacked &u);
    bool sendMessage(std::span<const std::uint8_t> message);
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
