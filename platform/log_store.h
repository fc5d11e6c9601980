// Packed text store of the message log: the text in fixed-size chunks, each with the places
// where its lines start, so appending costs the same at line 10 and at line 10 million.
// Only the newest chunks stay in memory: an older full chunk goes with its line starts to a
// temporary file without a name (platform/log_spill.h) and is read back when its lines are
// painted, copied or asked for; memory holds a few numbers per chunk beside the newest ones.
// A temporary file that cannot be made or written (a full disk) keeps the chunks in memory,
// tells spillProblem(), and is tried again at the next full chunk: no line is ever lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log_spill.h"

namespace platform {

class LogStore {
public:
    static constexpr size_t kChunkSize = 1 << 18;
    // The chunk being written and the one before it: the end of the log, where the view
    // mostly is, never needs the file.
    static constexpr size_t kResidentChunks = 2;

    void append(std::string_view text);
    void clear();

    size_t lineCount() const { return lines_; }  // the last line may be open
    size_t size() const { return size_; }
    size_t longestLine() const { return longest_; }
    std::string line(size_t index) const;  // without its line break
    // `count` lines from `first`, each with its line break (as the log is copied).
    std::string lines(size_t first, size_t count) const;
    std::string text() const;
    size_t memoryUsed() const;  // the text and line starts held in memory, and the chunk table
    size_t spilledChunks() const { return spilled_; }
    // Why older text stays in memory ("" while it goes to the temporary file).
    const std::string &spillProblem() const { return spillProblem_; }
    // Where the temporary file is made ("": the system's temporary folder); for the tests.
    void setSpillFolder(std::string folder) { spillFolder_ = std::move(folder); }

private:
    struct Chunk {
        std::unique_ptr<char[]> text;       // null once in the file
        std::vector<std::uint32_t> starts;  // of the lines that start here; empty once in the file
        std::uint64_t firstLine = 0;        // the first line that starts here
        std::uint32_t lineCount = 0;        // lines that start here
        std::uint64_t fileOffset = 0;       // its text, then its starts, in the file
    };

    void openChunk();
    void addLineStart(std::uint64_t pos);
    void spillOldChunks();
    bool spill(Chunk &chunk);
    size_t chunkOfLine(size_t index) const;
    std::uint64_t lineStart(size_t index) const;
    std::uint64_t lineEnd(size_t index) const;  // where its line break is, or the end
    std::string range(std::uint64_t begin, std::uint64_t end) const;

    std::vector<Chunk> chunks_;
    size_t spilled_ = 0;  // the oldest chunks, in the file
    size_t lines_ = 0;
    std::uint64_t size_ = 0;
    size_t longest_ = 0;
    std::uint64_t lastStart_ = 0;  // of the last line
    SpillFile file_;
    std::uint64_t fileEnd_ = 0;
    // A spilled chunk's text and line-start buffers, for the next chunk.
    std::unique_ptr<char[]> spare_;
    std::vector<std::uint32_t> spareStarts_;
    std::string spillFolder_;
    std::string spillProblem_;
    // The starts of the one spilled chunk read last: a painted screen of lines reads them once.
    mutable std::vector<std::uint32_t> cachedStarts_;
    mutable size_t cachedChunk_ = SIZE_MAX;
};

}  // namespace platform
