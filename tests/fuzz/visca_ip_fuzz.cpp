// Arbitrary bytes as a VISCA-over-IP datagram, and arbitrary replies through a link's
// sequence book. Checks: a datagram decodes with a problem or with a payload of 1..16 bytes
// that is exactly the bytes after the header; a good datagram encodes back to the same
// bytes; the book never waits for more messages than it remembers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "visca/ip_codec.h"
#include "visca/ip_sequence.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkDatagram(std::span<const std::uint8_t> bytes) {
    const visca::ip::Unpacked u = visca::ip::decode(bytes);
    check(u.size == bytes.size());
    if (u.problem != visca::ip::Problem::None) {
        check(u.payload.empty() && !visca::ip::problemText(u).empty());
        return;
    }
    check(!u.payload.empty() && u.payload.size() <= visca::ip::kMaxPayloadBytes);
    check(u.payload.data() == bytes.data() + visca::ip::kHeaderBytes);
    check(u.payload.size() + visca::ip::kHeaderBytes == bytes.size());
    visca::ip::Datagram again;
    check(visca::ip::encode(u.payloadType(), u.sequence, u.payload, again));
    check(std::equal(bytes.begin(), bytes.end(), again.bytes.begin(),
                     again.bytes.begin() + static_cast<long>(again.size)));
}

// Each byte: low 6 bits a sequence number, top bits what happens (send, reply, tick).
void checkBook(std::span<const std::uint8_t> bytes) {
    visca::ip::SequenceBook book;
    book.reset();
    std::vector<visca::ip::Due> due;
    std::int64_t now = 0;
    const std::uint8_t message[] = {0x81, 0x09, 0x04, 0x00, 0xFF};
    for (std::uint8_t b : bytes) {
        const std::uint32_t n = b & 0x3F;
        if ((b >> 6) == 0) {
            visca::ip::Datagram d;
            const std::uint32_t sequence = book.take();
            visca::ip::encode(visca::ip::PayloadType::Inquiry, sequence, message, d);
            book.sent(sequence, d, now);
        } else if ((b >> 6) == 3) {
            now += n * 10;
            due.clear();
            book.due(now, 100, due);
        } else {
            const std::uint8_t reply[] = {0x90, static_cast<std::uint8_t>(b), 0xFF};
            book.replied(n, reply);
        }
        check(book.waiting() <= visca::ip::SequenceBook::kRemembered);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkDatagram(bytes);
    checkBook(bytes);
    return 0;
}
