#include "visca/framer.h"

namespace visca {

bool Framer::take(std::uint8_t byte) {
    if (size_ == 0) {
        if (isHeader(byte)) {
            buffer_[0] = byte;
            size_ = length_ = 1;
        } else {
            ++counts_.droppedBytes;
        }
        return false;
    }
    ++length_;
    if (byte == kTerminator) {
        buffer_[size_++] = byte;
        ++counts_.messages;
        if (length_ > kMaxMessageBytes) ++counts_.overlong;
        return true;
    }
    if (size_ < kMaxMessageBytes - 1) {
        buffer_[size_++] = byte;
    } else {
        ++counts_.droppedBytes;  // the last place stays free for the FF
    }
    return false;
}

Message Framer::current() const {
    return Message{std::span<const std::uint8_t>(buffer_.data(), size_), length_ > kMaxMessageBytes,
                   length_};
}

void Framer::reset() {
    size_ = 0;
    length_ = 0;
}

}  // namespace visca
