// The message log's text store past its resident chunks: older chunks go to a temporary file
// and every line reads back exactly, in order, whether it sits in memory, in the file, or
// across a chunk's edge; a temporary file that cannot be made or written keeps the text in
// memory and loses nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log_store.h"

namespace {

using platform::LogStore;
constexpr size_t kChunk = LogStore::kChunkSize;

// Lines of the run-in's shape with a few that land on the chunks' edges: one whose line
// break is the last byte of the first chunk (the next line starts a chunk), lines across an
// edge, a line longer than a whole chunk, and empty lines. The last line is left open.
std::vector<std::string> sampleLines(size_t chunks) {
    std::vector<std::string> lines;
    lines.push_back(std::string(kChunk - 1, 'a'));
    lines.push_back("");
    lines.push_back(std::string(kChunk + kChunk / 3, 'L'));
    for (size_t total = 0, i = 0; total < chunks * kChunk; ++i) {
        std::string line = i % 3 == 0   ? "Send : 81  01  06  02  12  12  0F  FF  #" + std::to_string(i)
                           : i % 3 == 1 ? ""
                                        : "90 41 FF 90 51 FF " + std::string(i % 97, 'x');
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    lines.push_back("the open line");
    return lines;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    return text;
}

// Appends `text` in pieces of `piece` bytes (0: at once).
void appendInPieces(LogStore &store, const std::string &text, size_t piece) {
    if (piece == 0) return store.append(text);
    for (size_t at = 0; at < text.size(); at += piece)
        store.append(std::string_view(text).substr(at, piece));
}

void expectSameLines(const LogStore &store, const std::vector<std::string> &lines) {
    ASSERT_EQ(store.lineCount(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(store.line(i), lines[i]) << "line " << i;
    EXPECT_EQ(store.line(lines.size()), "");
}

// After a spill problem has gone: `chunks` more chunks of lines take every older chunk to the
// file, and all lines, those before included, read back.
void expectAllOlderChunksSpillWithMore(LogStore &store, std::vector<std::string> &lines,
                                       size_t chunks) {
    const std::vector<std::string> more = sampleLines(chunks);
    store.append("\n" + joined(more));
    EXPECT_EQ(store.spillProblem(), "");
    EXPECT_EQ(store.spilledChunks(), store.size() / kChunk + 1 - LogStore::kResidentChunks);
    lines.insert(lines.end(), more.begin(), more.end());
    expectSameLines(store, lines);
}

class LogStoreSpill : public ::testing::TestWithParam<size_t> {};

TEST_P(LogStoreSpill, EveryLineReadsBackExactlyAfterOlderChunksWentToTheFile) {
    const std::vector<std::string> lines = sampleLines(5);
    const std::string text = joined(lines);
    LogStore store;
    appendInPieces(store, text, GetParam());
    EXPECT_EQ(store.spillProblem(), "");
    EXPECT_EQ(store.spilledChunks(), text.size() / kChunk + 1 - LogStore::kResidentChunks);
    EXPECT_LE(store.memoryUsed(), (LogStore::kResidentChunks + 1) * kChunk + 512 * 1024);
    EXPECT_EQ(store.size(), text.size());
    EXPECT_EQ(store.longestLine(), kChunk + kChunk / 3);
    expectSameLines(store, lines);
    EXPECT_EQ(store.text(), text);
}

// Whole, in pieces that split lines and chunk edges anywhere, and a byte at a time.
INSTANTIATE_TEST_SUITE_P(Pieces, LogStoreSpill, ::testing::Values(0, 7, 65537, 1));

TEST(LogStore, LinesCopiedAcrossChunksAndFromTheFileAreTheLinesWithTheirBreaks) {
    const std::vector<std::string> lines = sampleLines(4);
    LogStore store;
    store.append(joined(lines));
    ASSERT_GT(store.spilledChunks(), 1u);
    struct Case {
        size_t first, count;
    };
    const size_t n = lines.size();
    for (const Case c : {Case{0, 1}, Case{0, 4}, Case{1, 2}, Case{3, 5000}, Case{n / 2, 20000},
                         Case{n - 3, 3}, Case{n - 1, 10}, Case{0, n}}) {
        std::string expected;
        for (size_t i = c.first; i < std::min(n, c.first + c.count); ++i)
            expected += lines[i] + "\n";
        ASSERT_EQ(store.lines(c.first, c.count), expected) << c.first << "+" << c.count;
    }
    EXPECT_EQ(store.lines(n, 1), "");
}

TEST(LogStore, AClearedLogStartsAgainAndSpillsIntoTheSameFile) {
    LogStore store;
    store.append(joined(sampleLines(4)));
    store.clear();
    EXPECT_EQ(store.lineCount(), 0u);
    EXPECT_EQ(store.text(), "");
    const std::vector<std::string> lines = sampleLines(3);
    store.append(joined(lines));
    EXPECT_GT(store.spilledChunks(), 0u);
    expectSameLines(store, lines);
}

TEST(LogStore, WithoutATemporaryFileEveryLineStaysInMemoryAndSpillsWhenAFolderIsThere) {
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "quelvane-no-such-folder" / "deeper";
    LogStore store;
    store.setSpillFolder(missing.string());
    std::vector<std::string> lines = sampleLines(4);
    store.append(joined(lines));
    EXPECT_EQ(store.spilledChunks(), 0u);
    EXPECT_NE(store.spillProblem().find("cannot make a temporary file"), std::string::npos)
        << store.spillProblem();
    EXPECT_GT(store.memoryUsed(), 5 * kChunk);
    expectSameLines(store, lines);

    // A folder that can be written: the next full chunk takes every older one with it.
    store.setSpillFolder("");
    expectAllOlderChunksSpillWithMore(store, lines, 2);
}

// A file that may not grow past a limit (as a full disk stops it), set for this process only
// while the test runs; SIGXFSZ would end the process, so it is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(LogStore, AFullDiskKeepsTheRestInMemoryAndTheFileTakesItWhenThereIsRoomAgain) {
    LogStore store;
    std::vector<std::string> lines = sampleLines(6);
    {
        FileSizeLimit limit(2 * kChunk + kChunk / 2);  // room for two chunks, half the third
        store.append(joined(lines));
        EXPECT_EQ(store.spilledChunks(), 2u);
        EXPECT_NE(store.spillProblem().find("cannot write the temporary file"), std::string::npos)
            << store.spillProblem();
        expectSameLines(store, lines);
    }
    expectAllOlderChunksSpillWithMore(store, lines, 1);
}

}  // namespace
