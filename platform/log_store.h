// Packed text store of the message log: the text in fixed-size chunks and one offset
// per line, so appending costs the same at line 10 and at line 10 million and the
// memory stays close to the text's own size (no reallocation of the whole text).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LogStore {
public:
    static constexpr size_t kChunkSize = 1 << 20;

    void append(std::string_view text);
    void clear();

    size_t lineCount() const { return lineStarts_.size(); }  // the last line may be open
    size_t size() const { return size_; }
    size_t longestLine() const { return longest_; }
    std::string line(size_t index) const;  // without its line break
    std::string text() const;
    size_t memoryUsed() const;

private:
    char at(uint64_t pos) const { return chunks_[pos / kChunkSize][pos % kChunkSize]; }
    std::string range(uint64_t begin, uint64_t end) const;

    std::vector<std::unique_ptr<char[]>> chunks_;
    std::vector<uint64_t> lineStarts_;
    uint64_t size_ = 0;
    size_t longest_ = 0;
};

}  // namespace platform
