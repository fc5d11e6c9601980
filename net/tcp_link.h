// A camera reached by raw VISCA bytes over TCP (tcp:HOST:PORT). The bytes go and come as
// on a serial line. Opening starts the connection and returns at once: the connection is
// made in the background (the window never waits for it), and a camera that does not answer
// within kConnectMs counts as a failed attempt. A connection that drops (reset, closed by the
// camera) or is not made is tried again with a growing pause between attempts, each step
// told in the log; the pause starts again from the first only after a connection that
// lived kLivedMs. The link stays open meanwhile, and a write while there is no connection
// sends nothing and says so. A write goes to the system's send buffer and waits at most
// its time-out for room there: a camera that reads nothing gets nothing more, and the
// write's count says how much went. At most kHoldLimit received bytes wait to be read.
#pragma once

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "net/net_link.h"

namespace net {

class TcpLink final : public NetLink {
public:
    TcpLink();
    ~TcpLink() override {
        onNotice = nullptr;  // the owner may be gone
        close();
    }

    bool open(const platform::LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return socket_ != nullptr; }
    long write(const char *data, long count, int timeoutMs) override;
    long read(char *buffer, long count) override;
    void flushInput() override;
    // Bytes written and held by the program, not yet with the system (always none: a
    // write that cannot go is not kept).
    long waitingToSend() const;

    static constexpr int kConnectMs = 2000;
    static constexpr int kFirstPauseMs = 250;
    static constexpr int kLongestPauseMs = 8000;
    static constexpr int kLivedMs = 2000;  // a connection that lived this long was no failure
    static constexpr long kHoldLimit = 64 * 1024;  // bytes received and not yet read, at most

private:
    void readAvailable();
    void dropped(const std::string &why);
    void connectNow();
    void connected();
    void connectTimedOut();
    long sendWithin(const char *data, long count, int timeoutMs);

    std::unique_ptr<QTcpSocket> socket_;
    QTimer retryTimer_;
    QTimer connectTimer_;
    QTimer refillTimer_;  // takes in what waits with the socket once the reader made room
    QElapsedTimer connectedAt_;  // since the connection was made; invalid while there is none
    int pauseMs_ = kFirstPauseMs;
    bool everConnected_ = false;  // a connection was made since the link opened
    bool reconnecting_ = false;   // the connection was lost and is being made again
};

}  // namespace net
