/*
 * Stores an append-only text in chunks of kChunkSize bytes, each with the starts of its lines, and
 * moves the oldest full chunks to a SpillFile to limit memory. Positions count from the start of
 * the text, so dividing one by kChunkSize gives its chunk. Chunks before spilled_ are in the file
 * and the later ones in memory. Readers turn line numbers into positions, and range copies the
 * bytes from whichever place holds them.
 */
#include "platform/log_store.h"

#include <algorithm>
#include <cstring>

namespace platform {

void LogStore::append(std::string_view text) {
    if (text.empty()) return;
    if (lines_ == 0) addLineStart(0);
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // The chunk may already exist, because a newline in the last byte of a chunk makes
        // addLineStart open the next one.
        if (size_ / kChunkSize == chunks_.size()) openChunk();
        const size_t offset = size_ % kChunkSize;
        const size_t n = std::min(left, kChunkSize - offset);
        char *dst = chunks_[size_ / kChunkSize].text.get() + offset;
        std::memcpy(dst, p, n);
        for (const char *nl = static_cast<const char *>(std::memchr(dst, '\n', n)); nl;
             nl = static_cast<const char *>(std::memchr(nl + 1, '\n', dst + n - nl - 1))) {
            const std::uint64_t end = size_ + static_cast<std::uint64_t>(nl - dst);
            // The newline is not counted: in "ab\ncd" it stands at 2, so the first line has length
            // 2 and the next starts at 3.
            longest_ = std::max<size_t>(longest_, end - lastStart_);
            addLineStart(end + 1);
        }
        // Moved only after the newline scan, which computes positions from the old size_.
        size_ += n;
        p += n;
        left -= n;
    }
    // The last line has no newline yet but counts towards the longest too.
    longest_ = std::max<size_t>(longest_, size_ - lastStart_);
}

// A line starting at the very start of a chunk not yet written opens that chunk.
void LogStore::addLineStart(std::uint64_t pos) {
    if (pos / kChunkSize == chunks_.size()) openChunk();
    Chunk &chunk = chunks_[pos / kChunkSize];
    chunk.starts.push_back(static_cast<std::uint32_t>(pos % kChunkSize));
    ++chunk.lineCount;
    ++lines_;
    lastStart_ = pos;
}

void LogStore::openChunk() {
    Chunk chunk;
    // Not zeroed: only the pages written take memory.
    chunk.text = spare_ ? std::move(spare_) : std::unique_ptr<char[]>(new char[kChunkSize]);
    // Takes over the capacity a spilled chunk left behind, as the text buffer above does.
    chunk.starts.swap(spareStarts_);
    chunk.firstLine = lines_;
    chunks_.push_back(std::move(chunk));
    // Runs after the spare buffer was taken, so a chunk spilled now can leave its own buffer as
    // the next spare.
    spillOldChunks();
}

// Every full chunk older than the resident ones goes to the file, oldest first; one that
// cannot stays, with the ones after it, until the next chunk tries again.
void LogStore::spillOldChunks() {
    while (chunks_.size() - spilled_ > kResidentChunks) {
        if (!spill(chunks_[spilled_])) return;
        ++spilled_;
    }
}

bool LogStore::spill(Chunk &chunk) {
    std::string why;
    const size_t startBytes = chunk.starts.size() * sizeof(std::uint32_t);
    // The line starts go directly behind the text. If a step fails, fileEnd_ has not moved and the
    // chunk keeps its memory, so a later try writes over the same place.
    const bool written = (file_.isOpen() || file_.open(spillFolder_, why)) &&
                         file_.write(chunk.text.get(), kChunkSize, fileEnd_, why) &&
                         file_.write(chunk.starts.data(), startBytes, fileEnd_ + kChunkSize, why);
    if (!written) {
        spillProblem_ = why;
        return false;
    }
    spillProblem_.clear();
    chunk.fileOffset = fileEnd_;
    fileEnd_ += kChunkSize + startBytes;
    // An empty text pointer is what tells lineStart and range to go to the file.
    spare_ = std::move(chunk.text);
    chunk.starts.clear();
    spareStarts_.swap(chunk.starts);
    // Frees whatever the swap brought back; lineCount still tells how many starts to read from the
    // file.
    std::vector<std::uint32_t>().swap(chunk.starts);
    return true;
}

void LogStore::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    spilled_ = 0;
    lines_ = 0;
    size_ = 0;
    longest_ = 0;
    lastStart_ = 0;
    file_.truncate();
    fileEnd_ = 0;
    spillProblem_.clear();
    std::vector<std::uint32_t>().swap(cachedStarts_);
    // Chunk numbers begin at 0 again after a clear, so a cache left marked valid would give the
    // old text's line starts.
    cachedChunk_ = SIZE_MAX;
}

// The chunk where line `index` starts: the last whose first line is at or before it (a chunk
// inside one long line has no line of its own and shares its first line with the next).
size_t LogStore::chunkOfLine(size_t index) const {
    const auto after = std::upper_bound(
        chunks_.begin(), chunks_.end(), index,
        [](size_t line, const Chunk &chunk) { return line < chunk.firstLine; });
    return static_cast<size_t>(after - chunks_.begin()) - 1;
}

std::uint64_t LogStore::lineStart(size_t index) const {
    const size_t c = chunkOfLine(index);
    const Chunk &chunk = chunks_[c];
    const size_t k = index - chunk.firstLine;
    if (chunk.text) return c * kChunkSize + chunk.starts[k];
    // The starts of one spilled chunk are kept, so neighbouring look-ups need no further read. A
    // spilled chunk gets no new lines, so the copy stays current until clear.
    if (cachedChunk_ != c) {
        cachedStarts_.assign(chunk.lineCount, 0);
        file_.read(cachedStarts_.data(), chunk.lineCount * sizeof(std::uint32_t),
                   chunk.fileOffset + kChunkSize);
        cachedChunk_ = c;
    }
    return c * kChunkSize + cachedStarts_[k];
}

std::uint64_t LogStore::lineEnd(size_t index) const {
    // The 1 taken off leaves out the newline; the last line has none and ends at size_.
    return index + 1 < lines_ ? lineStart(index + 1) - 1 : size_;
}

std::string LogStore::range(std::uint64_t begin, std::uint64_t end) const {
    std::string out(end - begin, '\0');
    for (size_t done = 0; begin < end;) {
        const Chunk &chunk = chunks_[begin / kChunkSize];
        const size_t offset = begin % kChunkSize;
        // Stops at the end of the chunk, since the next one may be in the other place.
        const size_t n = std::min<std::uint64_t>(end - begin, kChunkSize - offset);
        if (chunk.text)
            std::memcpy(out.data() + done, chunk.text.get() + offset, n);
        else if (!file_.read(out.data() + done, n, chunk.fileOffset + offset))
            std::fill_n(out.data() + done, n, '?');  // the file gone bad: the length stays
        done += n;
        begin += n;
    }
    return out;
}

std::string LogStore::line(size_t index) const {
    if (index >= lines_) return {};
    return range(lineStart(index), lineEnd(index));
}

std::string LogStore::lines(size_t first, size_t count) const {
    if (first >= lines_ || count == 0) return {};
    const size_t last = std::min(first + count, lines_) - 1;
    // Newlines between the lines are already in the range; only the one after the last line has to
    // be added.
    return range(lineStart(first), lineEnd(last)) + '\n';
}

std::string LogStore::text() const {
    return range(0, size_);
}

size_t LogStore::memoryUsed() const {
    size_t bytes = chunks_.capacity() * sizeof(Chunk) + cachedStarts_.capacity() * 4;
    // Spilled chunks have given up their text and line starts, so only their Chunk entries,
    // counted above, take memory.
    for (size_t c = spilled_; c < chunks_.size(); ++c)
        bytes += (chunks_[c].text ? kChunkSize : 0) + chunks_[c].starts.capacity() * 4;
    return bytes + (spare_ ? kChunkSize : 0) + spareStarts_.capacity() * 4;
}

}  // namespace platform
