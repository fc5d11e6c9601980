#include "visca/framer.h"

#include <limits>

#include "visca/replies.h"

namespace visca {

namespace {

// How long a reply may be, by its first two bytes.
constexpr std::size_t kUndecided = 0;  // only the header seen
constexpr std::size_t kUnknown = 1;    // no reply of any known shape
constexpr std::size_t kAnswer = std::numeric_limits<std::size_t>::max();  // up to its FF

struct ShapeRow {
    std::uint8_t high;  // the high nibble of byte 1 after a y0 header
    std::size_t limit;  // its length, FF included
};
// clang-format off
constexpr ShapeRow kShapes[] = {
    {acknowledgeByte(0) >> 4, 3},  // y0 4z FF
    {completionByte(0) >> 4,  3},  // y0 5z FF; y0 50 .. FF, an answer, is told apart below
    {errorByte(0) >> 4,       4},  // y0 6z ee FF
};
// clang-format on
constexpr std::size_t kAddressSetLength = 4;  // 88 30 0w FF

constexpr bool topBit(std::uint8_t byte) {
    return (byte & 0x80) != 0;
}

std::size_t shapeOf(std::uint8_t header, std::uint8_t kind) {
    if (header == kBroadcastHeader) return kind == kAddressSetByte ? kAddressSetLength : kUnknown;
    if (!isReplyHeader(header)) return kUnknown;
    if (kind == kAnswerByte) return kAnswer;
    for (const ShapeRow &row : kShapes)
        if ((kind >> 4) == row.high) return row.limit;
    return kUnknown;
}

}  // namespace

Framer::Step Framer::open(std::uint8_t byte) {
    if (!isHeader(byte)) {
        ++counts_.droppedBytes;
        return Step::Dropped;
    }
    buffer_[0] = byte;
    size_ = length_ = 1;
    limit_ = kUndecided;
    return Step::Kept;
}

bool Framer::unknownAfter(std::uint8_t byte) {
    if (limit_ == kUndecided) {
        limit_ = shapeOf(buffer_[0], byte);
    } else if (limit_ != kUnknown && limit_ != kAnswer) {
        // A reply of fixed shape has its FF at limit_ - 1 and no byte with the top bit set.
        if (topBit(byte) || length_ + 1 >= limit_) limit_ = kUnknown;
    }
    return limit_ == kUnknown;
}

Framer::Step Framer::take(std::uint8_t byte) {
    if (size_ == 0) return open(byte);
    if (byte != kTerminator && direction_ == Direction::FromCamera && unknownAfter(byte) &&
        (isReplyHeader(byte) || size_ == kMaxMessageBytes - 1)) {
        return Step::Restarted;  // a new start, or an unknown message grown too long
    }
    ++length_;
    if (byte == kTerminator) {
        buffer_[size_++] = byte;
        ++counts_.messages;
        if (length_ > kMaxMessageBytes) ++counts_.overlong;
        return Step::Completed;
    }
    if (size_ < kMaxMessageBytes - 1) {
        buffer_[size_++] = byte;
        return Step::Kept;
    }
    ++counts_.droppedBytes;  // the last place stays free for the FF
    return Step::Dropped;
}

Framer::Step Framer::restart(std::uint8_t byte) {
    counts_.droppedBytes += size_;
    reset();
    return open(byte);
}

Message Framer::current() const {
    return Message{std::span<const std::uint8_t>(buffer_.data(), size_), length_ > kMaxMessageBytes,
                   length_};
}

void Framer::reset() {
    size_ = 0;
    length_ = 0;
    limit_ = kUndecided;
}

}  // namespace visca
