// A camera reached by raw VISCA bytes over TCP (tcp:HOST:PORT). The bytes go and come as
// on a serial line. A connection that drops (reset, closed by the camera) is made again
// with a growing pause between attempts, each step told in the log; the link stays open
// meanwhile, and writes go nowhere until the connection is back.
#pragma once

#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "net/net_link.h"

namespace net {

class TcpLink final : public NetLink {
public:
    TcpLink();
    ~TcpLink() override { close(); }

    bool open(const platform::LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return socket_ != nullptr; }
    long write(const char *data, long count, int timeoutMs) override;
    void flushInput() override;

    static constexpr int kConnectMs = 2000;
    static constexpr int kFirstPauseMs = 250;
    static constexpr int kLongestPauseMs = 8000;

private:
    void readAvailable();
    void dropped();
    void reconnect();
    void connected();

    std::unique_ptr<QTcpSocket> socket_;
    QTimer retryTimer_;
    int pauseMs_ = kFirstPauseMs;
    bool reconnecting_ = false;
};

}  // namespace net
