// Records as the feed hands them on: bytes decoded by one visca::Decoder in the order they
// crossed the line, so answers carry the inquiry they answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "feed/record.h"
#include "traffic/store.h"
#include "visca/decoder.h"

namespace traffic_test {

struct Message {
    visca::Direction direction;
    std::vector<std::uint8_t> bytes;
    std::int64_t timeUs = 0;
    int link = 1;
};

// What the publisher said of one message.
struct Published {
    std::vector<std::uint8_t> bytes;
    std::string decoded;
    feed::Kind kind;
    int camera;
};

inline feed::Kind kindOf(visca::Direction direction, const std::vector<std::uint8_t> &bytes,
                         const visca::Decoded &d) {
    if (direction == visca::Direction::ToCamera) {
        if (bytes.size() > 1 && bytes[0] == 0x88 && bytes[1] == 0x30) return feed::Kind::AddressSet;
        if (d.inquiry != nullptr || (bytes.size() > 1 && bytes[1] == 0x09))
            return feed::Kind::Inquiry;
        return d.known ? feed::Kind::Command : feed::Kind::Other;
    }
    switch (d.reply) {
        case visca::ReplyKind::Acknowledge:
            return feed::Kind::Acknowledge;
        case visca::ReplyKind::Completion:
            return feed::Kind::Completion;
        case visca::ReplyKind::Answer:
            return feed::Kind::Answer;
        case visca::ReplyKind::Error:
            return feed::Kind::Error;
        case visca::ReplyKind::AddressSet:
            return feed::Kind::AddressSet;
        case visca::ReplyKind::Unknown:
            break;
    }
    return feed::Kind::Other;
}

// Decodes each message in turn, hands its record to `sink` and says what was published.
template <typename Sink>
std::vector<Published> publishEach(const std::vector<Message> &messages, Sink &&sink) {
    visca::Decoder decoder;
    visca::Decoded d;
    std::vector<Published> out;
    for (const Message &m : messages) {
        decoder.decode(m.link, m.direction, m.bytes, d);
        feed::Record r;
        r.timeUs = m.timeUs;
        r.direction = m.direction;
        r.link = m.link;
        r.camera = d.camera;
        r.kind = kindOf(m.direction, m.bytes, d);
        r.socket = d.socket;
        r.bytes = m.bytes;
        r.decoded = d.text;
        r.inquiry = d.inquiry;
        sink(r);
        out.push_back({m.bytes, d.text, r.kind, r.camera});
    }
    return out;
}

inline std::vector<Published> publish(traffic::Store &store, const std::vector<Message> &messages) {
    return publishEach(messages, [&store](const feed::Record &r) { store.append(r); });
}

constexpr auto kSent = visca::Direction::ToCamera;
constexpr auto kReceived = visca::Direction::FromCamera;

// A short session with camera 1 and 2: commands, inquiries and their answers, errors.
inline std::vector<Message> sampleSession() {
    const std::int64_t t0 = 1'797'331'130'000'000;  // 2026-12-15 10:38:50 UTC
    return {
        {kSent, {0x81, 0x01, 0x04, 0x07, 0x02, 0xFF}, t0 + 1},
        {kReceived, {0x90, 0x41, 0xFF}, t0 + 2'000},
        {kReceived, {0x90, 0x51, 0xFF}, t0 + 90'000},
        {kSent, {0x81, 0x09, 0x04, 0x00, 0xFF}, t0 + 100'000},
        {kReceived, {0x90, 0x50, 0x02, 0xFF}, t0 + 104'000},
        {kSent, {0x82, 0x09, 0x04, 0x47, 0xFF}, t0 + 200'000},
        {kReceived, {0xA0, 0x50, 0x02, 0x0A, 0x05, 0x0C, 0xFF}, t0 + 204'000},
        {kSent, {0x82, 0x01, 0x04, 0x3F, 0x02, 0x7F, 0xFF}, t0 + 300'000},
        {kReceived, {0xA0, 0x60, 0x02, 0xFF}, t0 + 301'000},
        {kSent, {0x88, 0x30, 0x01, 0xFF}, t0 + 400'000},
        {kReceived, {0x88, 0x30, 0x03, 0xFF}, t0 + 401'000},
        {kReceived, {0x90, 0x50, 0x03, 0xFF}, t0 + 500'000},  // an answer to nothing asked
        {kSent, {0x81, 0x09, 0x04, 0x00, 0xFF}, t0 + 600'000},
        {kReceived, {0x90, 0x60, 0x41, 0xFF}, t0 + 601'000},  // not executable, to the inquiry
        {kReceived, {0x12, 0x34, 0xFF}, t0 + 700'000},        // garbage framed as a message
        {kSent, {0x81, 0x01, 0x04, 0x47, 0x02, 0x0A, 0x05, 0x0C, 0xFF}, t0 + 800'000, 2},
    };
}

}  // namespace traffic_test
