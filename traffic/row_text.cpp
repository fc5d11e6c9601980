/*
 * Builds the readable form of a stored row on demand. RowText takes the text a row carries or runs
 * its bytes through a decoder, while TimeText turns microseconds since 1970 into local time with
 * its UTC offset. Both keep state between calls, the texts of the last second formatted and the
 * decoder with its latest result, so one object must not serve two threads at once.
 */
#include "traffic/row_text.h"

#include <cstdio>

#include "visca/header.h"
#include "visca/text.h"

namespace traffic {

namespace {

constexpr std::int64_t kMicro = 1'000'000;

std::tm localTime(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), for the UTC offset.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count towards the year before, which puts the leap day last. For
    // 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

const char *directionName(visca::Direction direction) {
    return direction == visca::Direction::ToCamera ? "sent" : "received";
}

void TimeText::append(std::string &out, std::int64_t timeUs, Style style) {
    std::int64_t second = timeUs / kMicro;
    std::int64_t micro = timeUs % kMicro;
    // Division truncates toward zero, so a time before 1970 moves to the second below: -1 gives
    // second -1 and micro 999999.
    if (micro < 0) {
        micro += kMicro;
        --second;
    }
    // second_ starts at INT64_MIN, which no quotient reaches, so the first call fills the cache.
    if (second != second_) {
        const std::tm tm = localTime(static_cast<std::time_t>(second));
        // Reading the local clock as if it were UTC exposes the offset: a clock one hour ahead
        // gives 3600 seconds, 60 minutes, +01:00.
        const std::int64_t asUtc =
            daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                          static_cast<unsigned>(tm.tm_mday)) *
                86400 +
            tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
        const long offset = static_cast<long>(asUtc - second) / 60;  // minutes east of UTC
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        shown_ = date;
        iso_ = date;
        iso_[10] = 'T';
        std::snprintf(date, sizeof date, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                      (offset < 0 ? -offset : offset) / 60, (offset < 0 ? -offset : offset) % 60);
        iso_ += date;  // the fraction goes before the offset
        second_ = second;
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%06ld", static_cast<long>(micro));
    if (style == Style::Shown) {
        out += shown_;
        out += fraction;
        return;
    }
    // The first 19 characters are the date and time down to the seconds; the cached offset follows
    // them.
    out.append(iso_, 0, 19);
    out += fraction;
    out.append(iso_, 19);
}

// The result refers to the row's own text or to decoded_, which a later call overwrites.
const std::string &RowText::meaning(const Row &row) {
    if (row.text != nullptr) return *row.text;
    if (row.kind == feed::Kind::Noise) {
        decoded_.text.clear();
        feed::appendNoiseText(decoded_.text, row.bytes.size());
        return decoded_.text;
    }
    visca::PendingInquiries &pending = decoder_.pending();
    // An inquiry left from an earlier row could be matched to this answer, so only the row's own
    // is entered.
    pending.clear();
    const bool answer = row.direction == visca::Direction::FromCamera && !row.bytes.empty();
    if (answer && row.inquiry != nullptr)
        pending.asked(row.link, visca::replySender(row.bytes.front()), row.inquiry);
    if (row.overlong) {
        decoder_.decode(row.link, row.direction, visca::Message{row.bytes, true, row.length},
                        decoded_);
    } else {
        decoder_.decode(row.link, row.direction, row.bytes, decoded_);
    }
    return decoded_.text;
}

void RowText::appendHex(std::string &out, const Row &row) const {
    visca::appendBytes(out, row.bytes);
}

void RowText::appendCamera(std::string &out, const Row &row) const {
    if (row.camera == 0) {
        out += '-';
        return;
    }
    visca::appendDecimal(out, static_cast<unsigned>(row.camera));
}

}  // namespace traffic
