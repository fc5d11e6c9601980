#include "net/net_link.h"

#include <QHostInfo>
#include <algorithm>

namespace net {

long NetLink::queued() {
    return isOpen() ? static_cast<long>(received_.size()) : -1;
}

long NetLink::read(char *buffer, long count) {
    if (!isOpen()) return -1;
    const long n = std::min<long>(count, static_cast<long>(received_.size()));
    std::copy_n(received_.begin(), n, buffer);
    received_.erase(received_.begin(), received_.begin() + n);
    return n;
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
    // A name, not an address: looked up once here (the link keeps the address it found).
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(name.host));
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return fail("host " + name.host + " not found");
    address_ = info.addresses().front();
    return true;
}

void NetLink::take(const std::uint8_t *bytes, std::size_t count, bool tell) {
    received_.insert(received_.end(), bytes, bytes + count);
    if (tell && onReadyRead) onReadyRead();
}

void NetLink::notice(const std::string &text) {
    if (onNotice) onNotice(device_ + ": " + text);
}

bool NetLink::fail(const std::string &why) {
    error_ = why;
    return false;
}

}  // namespace net
