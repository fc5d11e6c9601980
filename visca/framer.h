// Cuts a byte stream, arriving in any split, into VISCA messages. A message opens with a
// header byte (top bit set) and ends with FF; bytes outside a message (stray data, FF
// storms) are thrown away and counted. A message that runs past 16 bytes is handed on once
// its FF comes, marked too long, with its first 15 bytes and the FF; the bytes past those
// are thrown away and counted. Memory is fixed: one 16-byte buffer.
//
// A framer of what cameras send (Direction::FromCamera) also finds its footing again after
// stray bytes. A message is unknown when it opens with a byte that is no reply header (y0,
// 88), when its second byte is no reply kind (4z, 5z, 6z; 30 after 88), or when a reply of
// fixed shape (y0 4z FF, y0 5z FF, y0 6z ee FF, 88 30 0w FF) runs past its FF's place or
// carries a byte with the top bit set. A reply header inside an unknown message starts a new
// message, and the bytes before it are thrown away; so is an unknown message that runs past
// 16 bytes, as far as its 16th byte. An answer (y0 50 .. FF) is never cut:
// its data bytes may have the top bit set (a version answer). A framer of what is sent to
// cameras (Direction::ToCamera, the default) cuts at FF only.
//
//   visca::Framer framer(visca::Direction::FromCamera);
//   framer.feed(bytes, [](const visca::Message &m) { use(m.bytes, m.overlong); },
//               [](std::span<const std::uint8_t> noise) { show(noise); });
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
    std::uint64_t droppedBytes = 0;  // bytes thrown away: outside messages, before a new
                                     // start, and those a too long message lost
    std::uint64_t overlong = 0;      // messages longer than 16 bytes
};

class Framer {
public:
    explicit Framer(Direction direction = Direction::ToCamera) : direction_(direction) {}

    // Calls onMessage(const Message &) for every message these bytes complete, and
    // onNoise(std::span<const std::uint8_t>) with the bytes thrown away, each as it goes: the
    // calls come in the order of the stream, and all onNoise calls together hand on exactly
    // the bytes counted in droppedBytes.
    template <typename OnMessage, typename OnNoise>
    void feed(std::span<const std::uint8_t> bytes, OnMessage &&onMessage, OnNoise &&onNoise) {
        for (const std::uint8_t &byte : bytes) {
            switch (take(byte)) {
                case Step::Kept:
                    break;
                case Step::Dropped:
                    onNoise(std::span<const std::uint8_t>(&byte, 1));
                    break;
                case Step::Restarted:
                    onNoise(std::span<const std::uint8_t>(buffer_.data(), size_));
                    if (restart(byte) == Step::Dropped)
                        onNoise(std::span<const std::uint8_t>(&byte, 1));
                    break;
                case Step::Completed:
                    onMessage(current());
                    reset();
                    break;
            }
        }
    }
    template <typename OnMessage>
    void feed(std::span<const std::uint8_t> bytes, OnMessage &&onMessage) {
        feed(bytes, onMessage, [](std::span<const std::uint8_t>) {});
    }

    // Forgets a message begun but not finished.
    void clear() { reset(); }

    const FramerCounts &counts() const { return counts_; }
    // Bytes of an unfinished message held for the next feed.
    std::size_t held() const { return size_; }
    Direction direction() const { return direction_; }

private:
    enum class Step : std::uint8_t { Kept, Dropped, Restarted, Completed };

    Step take(std::uint8_t byte);
    Step open(std::uint8_t byte);
    bool unknownAfter(std::uint8_t byte);  // whether the message is unknown, `byte` counted
    Step restart(std::uint8_t byte);       // throws the held bytes away, then takes `byte`
    Message current() const;
    void reset();

    Direction direction_;
    std::array<std::uint8_t, kMaxMessageBytes> buffer_{};
    std::size_t size_ = 0;    // bytes kept in buffer_
    std::size_t length_ = 0;  // bytes of the message so far
    std::size_t limit_ = 0;   // how long a reply of its shape may be; 0 while not known
    FramerCounts counts_;
};

}  // namespace visca
