// The camera end of a VISCA-over-IP link, played by a test on 127.0.0.1: it reads the
// datagrams a link sends and sends back whatever datagrams the test writes, well formed or
// not. Waits process events, so a link in the same thread keeps working meanwhile.
#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace support {

class FakeUdpCamera {
public:
    FakeUdpCamera();
    std::string deviceName() const;  // "udp:127.0.0.1:PORT"
    // The next datagram the link sent, or nothing when none came in time.
    std::optional<std::vector<std::uint8_t>> receive(int timeoutMs = 5000);
    // Sends raw bytes to where the last datagram came from (or from another socket).
    void send(const std::vector<std::uint8_t> &datagram);
    void sendFromStranger(const std::vector<std::uint8_t> &datagram);
    // `times` datagrams from one other socket, the events processed every few so that a
    // link in this thread takes them as they come (none is lost to a full buffer).
    void floodFromStranger(const std::vector<std::uint8_t> &datagram, int times);

private:
    QUdpSocket socket_;
    QHostAddress peer_;
    quint16 peerPort_ = 0;
};

}  // namespace support

namespace support {

// A TCP address that never answers a connection: a listener on 127.0.0.1 whose queue of
// waiting connections is already full, so the kernel drops every further attempt silently.
class SilentTcpAddress {
public:
    SilentTcpAddress();
    ~SilentTcpAddress();
    SilentTcpAddress(const SilentTcpAddress &) = delete;
    SilentTcpAddress &operator=(const SilentTcpAddress &) = delete;
    std::string deviceName() const;  // "tcp:127.0.0.1:PORT"

private:
    int listener_ = -1;
    int filler_ = -1;  // the one connection that fills the queue
    int port_ = 0;
};

}  // namespace support

namespace support {

// A TCP camera that takes the connection and then reads nothing: a listener on 127.0.0.1
// with a small receive buffer that never accepts, so the system soon takes no more bytes.
class UnreadingTcpPeer {
public:
    UnreadingTcpPeer();
    ~UnreadingTcpPeer();
    UnreadingTcpPeer(const UnreadingTcpPeer &) = delete;
    UnreadingTcpPeer &operator=(const UnreadingTcpPeer &) = delete;
    std::string deviceName() const;  // "tcp:127.0.0.1:PORT"

private:
    int listener_ = -1;
    int port_ = 0;
};

// A TCP camera that takes every connection and drops it after `holdMs` (0: at once). It
// works when serve() is called, as a test's waits do.
class DroppingTcpPeer {
public:
    DroppingTcpPeer();
    ~DroppingTcpPeer();
    DroppingTcpPeer(const DroppingTcpPeer &) = delete;
    DroppingTcpPeer &operator=(const DroppingTcpPeer &) = delete;
    std::string deviceName() const;
    void setHoldMs(int holdMs) { holdMs_ = holdMs; }
    // Accepts what waits and drops what was held long enough; the connections taken so far.
    int serve();
    // Writes to the newest connection held what its buffers take of `bytes`; the count.
    long sendToNewest(const std::vector<std::uint8_t> &bytes);

private:
    struct Held {
        int fd;
        std::int64_t sinceMs;
    };
    int listener_ = -1;
    int port_ = 0;
    int holdMs_ = 0;
    int accepted_ = 0;
    std::vector<Held> held_;
};

}  // namespace support
