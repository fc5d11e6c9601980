/*
 * Thins out repeated notices with one time window per kind. The first notice opens the window and
 * is said at once; later ones only raise its count, which a flush turns into a line from the text
 * table. Nothing here keeps time: callers pass the clock in and use the next flush time to arm a
 * timer.
 */
#include "net/notice_limiter.h"

#include <iterator>

namespace net {

namespace {

struct CountText {
    Repeat kind;
    const char *before;
    const char *after;
};

// clang-format off
constexpr CountText kCountTexts[] = {
    {Repeat::Stranger,       "ignored ",  " more datagrams not from the camera in the last second"},
    {Repeat::Malformed,      "dropped ",  " more malformed datagrams in the last second"},
    {Repeat::UnexpectedType, "dropped ",  " more datagrams of an unexpected type in the last second"},
    {Repeat::Repeated,       "dropped ",  " more repeated replies in the last second"},
    {Repeat::OutOfOrder,     "",          " more replies out of order in the last second"},
    {Repeat::SentAgain,      "sent ",     " more messages once more in the last second"},
    {Repeat::TimedOut,       "",          " more messages without a reply in the last second"},
    {Repeat::ControlReport,  "",          " more error reports of the camera in the last second"},
    {Repeat::SequenceReset,  "",          " more sequence resets in the last second"},
    {Repeat::NotSent,        "",          " more writes not sent in the last second"},
    {Repeat::StrayBytes,     "",          " more writes with bytes outside a message in the last second"},
};
// clang-format on

constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(kCountTexts); ++i)
        if (static_cast<std::size_t>(kCountTexts[i].kind) != i) return false;
    return std::size(kCountTexts) == static_cast<std::size_t>(Repeat::Count_);
}
// The table is indexed by the kind's value, so a missing or misplaced row would give a count the
// wrong words; this stops the build instead.
static_assert(rowsInOrder(), "one row per kind, in the order of the kinds");

}  // namespace

std::string groupedCount(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so each comma leaves the positions still to come valid: 1234567
    // becomes 1234,567, then 1,234,567. Stopping at 0 keeps 123 free of a leading comma.
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

void NoticeLimiter::notice(Repeat kind, const std::string &text, std::int64_t nowMs) {
    // Windows already over are settled first, otherwise this notice would be counted into a stale
    // one.
    flush(nowMs);
    Window &w = windows_[static_cast<std::size_t>(kind)];
    if (w.open) {
        ++w.counted;
        return;
    }
    w = Window{true, nowMs + kWindowMs, 0};
    say_(text);
}

void NoticeLimiter::sayCount(Repeat kind, Window &window) {
    const CountText &t = kCountTexts[static_cast<std::size_t>(kind)];
    say_(t.before + groupedCount(window.counted) + t.after);
    window.counted = 0;
}

void NoticeLimiter::flush(std::int64_t nowMs) {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        Window &w = windows_[i];
        if (!w.open || nowMs < w.endMs) continue;
        // First notice at 0 ms, three more by 500: the flush at 1000 says 3 and runs on to 2000;
        // with none since, the flush at 2000 closes the window.
        if (w.counted == 0) {
            w.open = false;
            continue;
        }
        sayCount(static_cast<Repeat>(i), w);
        // Counted from now, not from the old end, so a late flush still leaves a full window
        // before the next line.
        w.endMs = nowMs + kWindowMs;
    }
}

void NoticeLimiter::flushAll() {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i].counted > 0) sayCount(static_cast<Repeat>(i), windows_[i]);
        windows_[i] = Window{};
    }
}

std::optional<std::int64_t> NoticeLimiter::nextFlushMs() const {
    std::optional<std::int64_t> next;
    for (const Window &w : windows_)
        if (w.open && (!next || w.endMs < *next)) next = w.endMs;
    return next;
}

}  // namespace net
