#include "net/net_link.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace net {

namespace {

// A host name's lookup, waited for at most `waitMs` with the events going on meanwhile (the
// window keeps painting and its timers keep ticking); nothing when it did not end in time.
std::optional<QHostInfo> lookUp(const QString &host, int waitMs) {
    std::optional<QHostInfo> found;
    QEventLoop loop;
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo &info) {
        found = info;
        loop.quit();
    });
    if (!found) {
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!found) QHostInfo::abortHostLookup(id);
    return found;
}

}  // namespace

NetLink::NetLink() : limiter_([this](const std::string &text) { notice(text); }) {
    linkClock_.start();
    noticeTimer_.setSingleShot(true);
    QObject::connect(&noticeTimer_, &QTimer::timeout, [this] {
        limiter_.flush(linkMs());
        armNoticeTimer();
    });
}

long NetLink::queued() {
    return isOpen() ? received_.size() : -1;
}

long NetLink::read(char *buffer, long count) {
    if (!isOpen()) return -1;
    return received_.take(buffer, count, arrivals_);
}

bool NetLink::resolve(const platform::LineSettings &settings, Scheme scheme) {
    device_ = settings.device;
    error_.clear();
    received_.clear();
    const DeviceName name = parseDeviceName(settings.device);
    if (name.scheme != scheme) return fail("not a network device name");
    if (!name.error.empty()) return fail(name.error);
    port_ = name.port;
    if (address_.setAddress(QString::fromStdString(name.host))) return true;
    // A name, not an address: looked up once here (the link keeps the address it found),
    // the window going on meanwhile and no longer than a lookup may take.
    const std::optional<QHostInfo> info = lookUp(QString::fromStdString(name.host), kLookupMs);
    if (!info)
        return fail("host " + name.host + " not found within " + std::to_string(kLookupMs / 1000) +
                    " s");
    if (info->error() != QHostInfo::NoError || info->addresses().isEmpty())
        return fail("host " + name.host + " not found");
    // An IPv4 address first: the simulator and most cameras listen on IPv4 alone.
    address_ = info->addresses().front();
    for (const QHostAddress &a : info->addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address_ = a;
            break;
        }
    return true;
}

void NetLink::take(const std::uint8_t *bytes, std::size_t count, bool tell) {
    received_.push(reinterpret_cast<const char *>(bytes), static_cast<long>(count),
                   platform::steadyUs());
    if (!tell || !onReadyRead) return;
    if (!resting_) {
        onReadyRead();
        return;
    }
    // Taken during the program's rest: the owner hears of it at the next turn of the loop.
    if (tellPending_) return;
    tellPending_ = true;
    QTimer::singleShot(0, &tellContext_, [this] {
        tellPending_ = false;
        if (isOpen() && received_.size() > 0 && onReadyRead) onReadyRead();
    });
}

bool NetLink::takeWaiting() {
    const long before = received_.size();
    resting_ = true;
    readNow();
    resting_ = false;
    return received_.size() > before;
}

void NetLink::notice(const std::string &text) {
    if (onNotice) onNotice(device_ + ": " + text);
}

void NetLink::notice(Repeat kind, const std::string &text) {
    limiter_.notice(kind, text, linkMs());
    armNoticeTimer();
}

void NetLink::sayHeldNotices() {
    noticeTimer_.stop();
    limiter_.flushAll();
}

void NetLink::armNoticeTimer() {
    const std::optional<std::int64_t> at = limiter_.nextFlushMs();
    if (!at) {
        noticeTimer_.stop();
        return;
    }
    noticeTimer_.start(static_cast<int>(std::max<std::int64_t>(0, *at - linkMs())));
}

bool NetLink::fail(const std::string &why) {
    error_ = why;
    return false;
}

}  // namespace net
