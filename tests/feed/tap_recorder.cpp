/*
 * Pushes hex text into a tap as bytes and keeps what comes out in a form tests can compare. The
 * constructor subscribes before anything is sent; messages and notices go to their own lists and
 * also to one shared list, which keeps the order in which they were delivered.
 */
#include "tests/feed/tap_recorder.h"

#include <cctype>
#include <cstdio>

namespace feedtest {

Bytes hex(const std::string &text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        // Whatever is not a hex digit is skipped and the rest taken in pairs, so "90 4" gives just
        // 0x90.
        if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
        digits += c;
        if (digits.size() < 2) continue;
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
        digits.clear();
    }
    return out;
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string out;
    char digits[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        out += digits;
    }
    // Drops the space after the last byte; pop_back on an empty string would be undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

Recorder::Recorder() {
    // Bytes and text are copied into strings, so a kept record stays usable after the callback
    // returns.
    const auto keep = [](const feed::Record &r) {
        return Kept{r.timeUs,   r.direction,    r.link,
                    r.camera,   r.kind,         r.socket,
                    r.overlong, hexOf(r.bytes), std::string(r.decoded),
                    r.inquiry};
    };
    feed.subscribe([this, keep](const feed::Record &r) {
        records.push_back(keep(r));
        both.push_back(records.back());
    });
    feed.notices.subscribe([this, keep](const feed::Record &r) {
        notices.push_back(keep(r));
        both.push_back(notices.back());
    });
    lines.subscribe([this](const feed::LineEvent &e) {
        events.push_back(
            {e.what, e.timeUs, e.link, hexOf(e.bytes), e.title ? e.title : "", e.layout});
    });
}

void Recorder::sent(const std::string &bytes, int link, std::int64_t timeUs) {
    tap.sent(link, hex(bytes), timeUs);
}

void Recorder::received(const std::string &bytes, int link, std::int64_t timeUs) {
    tap.received(link, hex(bytes), timeUs);
}

}  // namespace feedtest
