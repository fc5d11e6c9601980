// Cuts a byte stream, arriving in any split, into VISCA messages. A message opens with a
// header byte (top bit set) and ends with FF; bytes outside a message (stray data, FF
// storms) are dropped and counted. A message that runs past 16 bytes is handed on once
// its FF comes, marked too long, with its first 15 bytes and the FF; the bytes past those
// are dropped and counted. Memory is fixed: one 16-byte buffer.
//
//   visca::Framer framer;
//   framer.feed(bytes, [](const visca::Message &m) { use(m.bytes, m.overlong); });
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "visca/header.h"

namespace visca {

struct Message {
    std::span<const std::uint8_t> bytes;  // header .. FF, at most 16 bytes
    bool overlong = false;                // the message was longer: bytes holds its start
    std::size_t length = 0;               // bytes the message had on the line, FF included
};

struct FramerCounts {
    std::uint64_t messages = 0;      // messages handed on, too long ones included
    std::uint64_t droppedBytes = 0;  // bytes outside messages, and those a too long one lost
    std::uint64_t overlong = 0;      // messages longer than 16 bytes
};

class Framer {
public:
    // Calls onMessage(const Message &) for every message these bytes complete.
    template <typename OnMessage>
    void feed(std::span<const std::uint8_t> bytes, OnMessage &&onMessage) {
        for (std::uint8_t byte : bytes) {
            if (take(byte)) {
                onMessage(current());
                reset();
            }
        }
    }

    // Forgets a message begun but not finished.
    void clear() { reset(); }

    const FramerCounts &counts() const { return counts_; }
    // Bytes of an unfinished message held for the next feed.
    std::size_t held() const { return size_; }

private:
    bool take(std::uint8_t byte);  // true when `byte` completes a message
    Message current() const;
    void reset();

    std::array<std::uint8_t, kMaxMessageBytes> buffer_{};
    std::size_t size_ = 0;    // bytes kept in buffer_
    std::size_t length_ = 0;  // bytes of the message so far
    FramerCounts counts_;
};

}  // namespace visca
