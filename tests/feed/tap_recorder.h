// What the tap's tests keep of its records and line events: copies, since a record's bytes
// and text live only while it is handed on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "feed/tap.h"

namespace feedtest {

using Bytes = std::vector<std::uint8_t>;

Bytes hex(const std::string &text);  // "90 50 02 FF"
std::string hexOf(std::span<const std::uint8_t> bytes);

struct Kept {
    std::int64_t timeUs = 0;
    visca::Direction direction = visca::Direction::ToCamera;
    int link = 0;
    int camera = 0;
    feed::Kind kind = feed::Kind::Other;
    int socket = 0;
    bool overlong = false;
    std::string bytes;  // "90 50 02 FF"
    std::string decoded;
    const visca::InquiryRow *inquiry = nullptr;
};

struct KeptLine {
    feed::LineEvent::What what = feed::LineEvent::What::Read;
    std::int64_t timeUs = 0;
    int link = 0;
    std::string bytes;
    std::string title;
    feed::TraceLayout layout = feed::TraceLayout::BlankAfterEach;
};

// A tap with both its outputs recorded.
struct Recorder {
    Recorder();
    void sent(const std::string &bytes, int link = 1, std::int64_t timeUs = 0);
    void received(const std::string &bytes, int link = 1, std::int64_t timeUs = 0);

    feed::Feed feed;
    feed::Lines lines;
    feed::Tap tap{feed, lines};
    std::vector<Kept> records;
    std::vector<Kept> notices;  // the notice channel: notices and noise
    std::vector<Kept> both;     // messages and notices, in the order they came
    std::vector<KeptLine> events;
};

}  // namespace feedtest
