// The words of a stored row: its time in local time, its direction, camera, bytes in
// hexadecimal and what it means. The meaning is decoded again from the bytes (an answer
// with the inquiry the row kept), so the store holds no text.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "traffic/store.h"
#include "visca/decoder.h"

namespace traffic {

const char *directionName(visca::Direction direction);  // "sent", "received"

// Local time with microseconds: "2026-12-15 10:38:50.123456", or for files
// "2026-12-15T10:38:50.123456+01:00" (the offset from UTC at that moment).
class TimeText {
public:
    enum class Style { Shown, Iso };
    void append(std::string &out, std::int64_t timeUs, Style style);

private:
    std::int64_t second_ = INT64_MIN;  // the second the cached texts are for
    std::string shown_;
    std::string iso_;
};

// Makes the text of rows; keeps a decoder and buffers so that reading many rows allocates
// only to grow them.
class RowText {
public:
    // What the decoder said of the row when it was published.
    const std::string &meaning(const Row &row);
    void appendHex(std::string &out, const Row &row) const;
    void appendCamera(std::string &out, const Row &row) const;  // "1" .. "7", "-" for none
    void appendTime(std::string &out, const Row &row, TimeText::Style style) {
        time_.append(out, row.timeUs, style);
    }

private:
    visca::Decoder decoder_;
    visca::Decoded decoded_;
    TimeText time_;
};

}  // namespace traffic
