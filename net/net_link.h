// What the network links share: the bytes received and not yet read, held as a serial line
// holds them, the host named and resolved, and the notices told to the owner. The links
// hand up and take exactly the bytes of VISCA messages, so whatever reads a serial line
// reads them unchanged.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <deque>
#include <string>

#include "net/device_name.h"
#include "net/notice_limiter.h"
#include "platform/transport.h"

namespace net {

class NetLink : public platform::Transport {
public:
    NetLink();
    long queued() override;
    long read(char *buffer, long count) override;
    void flushInput() override { received_.clear(); }
    bool takeWaiting() override;
    void flushOutput() override {}
    std::string errorText() const override { return error_; }

    // The longest a host name's lookup is waited for when a link opens.
    static constexpr int kLookupMs = 3000;

protected:
    // Parses the name and finds the host's address; false (and errorText) when either fails.
    // A host name's lookup lets the events go on while it is waited for.
    bool resolve(const platform::LineSettings &settings, Scheme scheme);
    void take(const std::uint8_t *bytes, std::size_t count, bool tell = true);
    // Reads what the socket holds now, as its own notification does.
    virtual void readNow() {}
    void notice(const std::string &text);
    // A notice that may come once per packet: said at most once a second with a count.
    void notice(Repeat kind, const std::string &text);
    // Every count still held is said (the link closes).
    void sayHeldNotices();
    std::int64_t linkMs() const { return linkClock_.elapsed(); }
    bool fail(const std::string &why);

    std::string device_;
    QHostAddress address_;
    std::uint16_t port_ = 0;
    std::string error_;
    platform::ArrivalQueue received_;

private:
    void armNoticeTimer();

    QElapsedTimer linkClock_;
    NoticeLimiter limiter_;
    QTimer noticeTimer_;
    bool resting_ = false;      // takeWaiting under way: the owner is told later
    bool tellPending_ = false;  // ... and that telling is posted
    QObject tellContext_;       // drops a posted telling with the link
};

}  // namespace net
