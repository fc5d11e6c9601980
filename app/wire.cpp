// The link protocol code sends on: the port the operator opened (or the link of the camera
// chosen beside it), the device address of the main panel and the message log. Every write is published on the feed.
#include "app/wire.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "platform/rs232.h"
#include "protocol/link.h"

namespace {

std::function<std::int64_t()> &wireClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

}  // namespace

std::int64_t wireTimeUs() {
    if (wireClock()) return wireClock()();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void setWireClock(std::function<std::int64_t()> clock) {
    wireClock() = std::move(clock);
}

std::vector<feed::ArrivalRun> wireArrivals(int port) {
    // Each arrival as long before now as on the line's own clock.
    const std::int64_t shift = wireTimeUs() - platform::lineClockUs(port);
    std::vector<feed::ArrivalRun> runs;
    for (const platform::Arrival &a : platform::lastReadArrivals(port))
        runs.push_back({static_cast<std::size_t>(a.count), a.us + shift});
    return runs;
}

void publishNotice(int link, const std::string &text) {
    feed::Record record;
    record.timeUs = wireTimeUs();
    record.direction = visca::Direction::FromCamera;
    record.link = link;
    record.kind = feed::Kind::Notice;
    record.decoded = text;
    session().feed.notices.publish(record);
}

namespace {

// Before a frame goes out, replies the line still holds are dropped unread, as they always
// were. The feed reads them first: a test that writes without reading in between (the iris
// sweep) still has its cameras' answers counted, while the message log and the reply buffer
// see nothing of them, as before.
void feedHeldReplies(int port) {
    std::uint8_t held[4096];  // more than a line at 115200 baud holds between two frames
    int got = 0;
    for (int waiting = GetInQLen(port); waiting > 0 && got < static_cast<int>(sizeof held);
         waiting = GetInQLen(port)) {
        const int n = ComRd(port, reinterpret_cast<char *>(held + got),
                            std::min(waiting, static_cast<int>(sizeof held) - got));
        if (n <= 0) break;
        got += n;
    }
    if (got > 0) session().tap.discarded(port, {held, static_cast<size_t>(got)}, wireTimeUs());
}

// The panels' link (`fixed` 0: the port of the camera link chosen), or one port's.
class SerialLink final : public protocol::Link {
public:
    explicit SerialLink(int fixed = 0) : fixed_(fixed) {}

    int port() const override { return fixed_ != 0 ? fixed_ : targetPort(); }
    int cameraAddress() const override { return deviceAddress(); }

    int write(std::span<const std::uint8_t> bytes) override {
        const int port = this->port();
        feedHeldReplies(port);
        FlushInQ(port);
        FlushOutQ(port);
        const int length = static_cast<int>(bytes.size());
        const int written = ComWrt(port, reinterpret_cast<const char *>(bytes.data()), length);
        if (written > 0)
            session().tap.sent(port, bytes.first(static_cast<size_t>(std::min(written, length))),
                               wireTimeUs(), bytes.size());
        return written;
    }

    void log(const char *text) override { ShowMessage("%s", text); }

    const char *refusal() const override {
        if (!session().lineHold.held()) return nullptr;
        refusal_ =
            "Frame not sent: " + session().lineHold.holder + " is using the line (stop it first)\n";
        return refusal_.c_str();
    }

    void trace(const char *title, feed::TraceLayout layout,
               std::span<const std::uint8_t> bytes) override {
        if (refusal()) return;  // the frame was refused, not sent
        session().tap.traced(port(), title, layout, bytes, wireTimeUs());
    }

private:
    int fixed_;
    mutable std::string refusal_;
};

}  // namespace

protocol::Link &protocol::link() {
    static SerialLink serial;
    return serial;
}

protocol::Link &protocol::linkOf(int port) {
    static std::map<int, SerialLink> links;  // nodes stay put
    return links.try_emplace(port, port).first->second;
}
