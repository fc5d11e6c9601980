#include "platform/log_store.h"

#include <algorithm>
#include <cstring>

namespace platform {

void LogStore::append(std::string_view text) {
    if (text.empty()) return;
    if (lineStarts_.empty()) lineStarts_.push_back(0);
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        size_t offset = size_ % kChunkSize;
        if (offset == 0 && size_ / kChunkSize == chunks_.size())
            chunks_.push_back(std::make_unique<char[]>(kChunkSize));
        size_t n = std::min(left, kChunkSize - offset);
        char *dst = chunks_.back().get() + offset;
        std::memcpy(dst, p, n);
        for (const char *nl = static_cast<const char *>(std::memchr(dst, '\n', n)); nl;
             nl = static_cast<const char *>(std::memchr(nl + 1, '\n', dst + n - nl - 1))) {
            uint64_t end = size_ + static_cast<uint64_t>(nl - dst);
            longest_ = std::max<size_t>(longest_, end - lineStarts_.back());
            lineStarts_.push_back(end + 1);
        }
        size_ += n;
        p += n;
        left -= n;
    }
    longest_ = std::max<size_t>(longest_, size_ - lineStarts_.back());
}

void LogStore::clear() {
    chunks_.clear();
    lineStarts_.clear();
    lineStarts_.shrink_to_fit();
    size_ = 0;
    longest_ = 0;
}

std::string LogStore::range(uint64_t begin, uint64_t end) const {
    std::string out;
    out.reserve(end - begin);
    while (begin < end) {
        size_t offset = begin % kChunkSize;
        size_t n = std::min<uint64_t>(end - begin, kChunkSize - offset);
        out.append(chunks_[begin / kChunkSize].get() + offset, n);
        begin += n;
    }
    return out;
}

std::string LogStore::line(size_t index) const {
    if (index >= lineStarts_.size()) return {};
    uint64_t begin = lineStarts_[index];
    uint64_t end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : size_;
    return range(begin, end);
}

std::string LogStore::text() const { return range(0, size_); }

size_t LogStore::memoryUsed() const {
    return chunks_.size() * kChunkSize + lineStarts_.capacity() * sizeof(uint64_t);
}

}  // namespace platform
