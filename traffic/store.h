// The traffic store: every message of the feed as one packed row, enough to read it again
// and no more. A row keeps its time, a key byte (direction, kind, camera) that filters scan,
// the socket, the link, the inquiry an answer answers, and where its bytes sit in the chunk's
// byte column. Decoded text is never kept: it is made again for the rows shown.
//
//   row      16 bytes: time µs (8), end of its bytes in the chunk (4), key, extra, inquiry, link
//   bytes    the message itself, 3 .. 16 bytes, packed one after the other
//
// Rows live in chunks of 65536 that are never moved once made, so appending costs the same at
// row 10 and at row 10 million and no append reallocates what came before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "feed/record.h"

namespace traffic {

// The key byte: bit 0 direction (1 = from a camera), bits 1..4 the kind, bits 5..7 the camera
// (0..7: the addresses of a chain, 0 for broadcasts and what names no camera).
constexpr std::uint8_t makeKey(visca::Direction direction, feed::Kind kind, int camera) {
    return static_cast<std::uint8_t>((direction == visca::Direction::FromCamera ? 1 : 0) |
                                     (static_cast<int>(kind) << 1) | ((camera & 0x07) << 5));
}
constexpr int keyKind(std::uint8_t key) { return (key >> 1) & 0x0F; }
constexpr int keyCamera(std::uint8_t key) { return key >> 5; }
static_assert(feed::kKindCount <= 16);

// One row as read back.
struct Row {
    std::int64_t timeUs = 0;
    visca::Direction direction = visca::Direction::ToCamera;
    feed::Kind kind = feed::Kind::Other;
    int camera = 0;
    int socket = 0;
    int link = 0;
    bool overlong = false;
    std::size_t length = 0;               // bytes the message had on the line
    std::span<const std::uint8_t> bytes;  // the bytes kept (a too long message: its start)
    const visca::InquiryRow *inquiry = nullptr;
    // The text the row was published with, kept only when its bytes do not give it again
    // (a write cut short, for one); nullptr for all other rows.
    const std::string *text = nullptr;
};

class Store {
public:
    static constexpr std::size_t kChunkRows = std::size_t{1} << 16;
    static constexpr std::size_t kMaxLinks = 255;  // distinct links told apart

    void append(const feed::Record &record);
    void clear();

    std::size_t size() const { return size_; }
    std::size_t byteCount() const { return bytes_; }  // message bytes kept
    Row row(std::size_t index) const;
    std::uint8_t key(std::size_t index) const {
        return chunks_[index / kChunkRows]->rows[index % kChunkRows].key;
    }
    std::size_t memoryUsed() const;

    // Calls f(index, key) for rows [first, last), chunk by chunk: the fast road of filters.
    template <typename F>
    void forEachKey(std::size_t first, std::size_t last, F &&f) const {
        for (std::size_t i = first; i < last;) {
            const Chunk &chunk = *chunks_[i / kChunkRows];
            std::size_t end = std::min(last, (i / kChunkRows + 1) * kChunkRows);
            for (; i < end; ++i)
                f(i, chunk.rows[i % kChunkRows].key);
        }
    }

private:
    struct PackedRow {
        std::int64_t timeUs;
        std::uint32_t byteEnd;  // end of this row's bytes in the chunk's byte column
        std::uint8_t key;
        std::uint8_t extra;    // bits 0..3 socket, bit 4 too long, bit 5 text kept
        std::uint8_t inquiry;  // 0: none; else the index in visca::inquiryRows() + 1
        std::uint8_t link;     // index into links_
    };
    static_assert(sizeof(PackedRow) == 16);

    struct Chunk {
        std::unique_ptr<PackedRow[]> rows{new PackedRow[kChunkRows]};
        std::vector<std::uint8_t> bytes;
    };

    std::uint8_t linkIndex(int link);
    bool bytesTellTheText(const feed::Record &record);

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<int> links_;
    // The lengths of too long messages, by row: the row keeps only their start.
    std::vector<std::pair<std::size_t, std::uint32_t>> overlong_;
    // The texts of the rows of kind "other" that decoding their bytes would not give again.
    std::vector<std::pair<std::size_t, std::string>> texts_;
    visca::Decoder checker_;
    visca::Decoded checked_;
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace traffic
