// A camera reached by raw VISCA bytes over TCP (tcp:HOST:PORT). The bytes go and come as
// on a serial line. Opening starts the connection and returns at once: the connection is
// made in the background (the window never waits for it), and a camera that does not answer
// within kConnectMs counts as a failed attempt. A connection that drops (reset, closed by the
// camera) or is not made is tried again with a growing pause between attempts, each step
// told in the log; the link stays open meanwhile, and a write while there is no connection
// sends nothing and says so.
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
    void dropped(const std::string &why);
    void connectNow();
    void connected();
    void connectTimedOut();

    std::unique_ptr<QTcpSocket> socket_;
    QTimer retryTimer_;
    QTimer connectTimer_;
    int pauseMs_ = kFirstPauseMs;
    bool everConnected_ = false;  // a connection was made since the link opened
    bool reconnecting_ = false;   // the connection was lost and is being made again
};

}  // namespace net
