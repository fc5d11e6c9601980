// The reply receiver at full load: 10 MB of mixed camera replies arriving in 512-byte
// reads, each read shown in the message log (log view and log file) and scanned.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "platform/rs232.h"
#include "platform/transport.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

constexpr size_t kStreamBytes = 10u << 20;
constexpr size_t kReadBytes = 512;

// What a busy chain sends: acknowledges, completions, inquiry answers, errors, address
// replies, other cameras' replies and line noise, as the cameras send them one by one.
struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> replyEnds;  // where each reply ends
};

Stream mixedReplies() {
    // clang-format off
    static const std::vector<std::vector<uint8_t>> kReplies = {
        {0x90, 0x41, 0xFF}, {0x90, 0x51, 0xFF},
        {0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF},
        {0x90, 0x60, 0x02, 0xFF}, {0x90, 0x61, 0x41, 0xFF},
        {0x88, 0x30, 0x02, 0xFF}, {0xA0, 0x41, 0xFF}, {0xB0, 0x51, 0xFF},
        {0x90, 0x50, 0x02, 0xFF}, {0x11, 0x22, 0x33, 0x44, 0x55},
    };
    // clang-format on
    Stream out;
    out.bytes.reserve(kStreamBytes + 16);
    for (size_t i = 0; out.bytes.size() < kStreamBytes; ++i) {
        const auto &r = kReplies[(i * 7) % kReplies.size()];
        out.bytes.insert(out.bytes.end(), r.begin(), r.end());
        out.replyEnds.push_back(out.bytes.size());
    }
    return out;
}

struct App {
    App() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "receiver_bench";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        dir = std::filesystem::temp_directory_path() / "quelvane-receiver-bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        line = std::make_shared<platform::InProcessLine>();
        platform::mapPortToLine(1, line);
        mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
        SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
        Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
    }
    std::unique_ptr<QApplication> app;
    std::filesystem::path dir;
    std::shared_ptr<platform::InProcessLine> line;
};

App &app() {
    static App instance;
    return instance;
}

const Stream &stream() {
    static const Stream s = mixedReplies();
    return s;
}

void deliver(size_t from, size_t to) {
    app().line->deliverToHost(stream().bytes.data() + from, to - from);
    COMCallbackFunction(ComPort, LWRS_RXCHAR, nullptr);
}

// Runs `feed` (one pass over the stream) per iteration; the log view and the log file
// are emptied between passes so memory and disk stay flat.
template <typename Feed>
void run(benchmark::State &state, Feed feed) {
    app();
    if (ConnectStatus != 1) {
        state.SkipWithError("port did not open");
        return;
    }
    int recognisedBefore = correct_counter;
    for (auto _ : state) {
        feed();
        state.PauseTiming();
        ResetTextBox(mainPanel, MAIN_LOG, "");
        if (Savefptr && fflush(Savefptr) == 0 && ftruncate(fileno(Savefptr), 0) != 0)
            state.SkipWithError("log file not truncated");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream().bytes.size()));
    state.counters["recognised/pass"] = static_cast<double>(correct_counter - recognisedBefore) /
                                        static_cast<double>(state.iterations());
}

// Full 512-byte reads: every read is 1536 characters of text, so the reply text is
// discarded at once and the cost is reading and logging.
void BM_Receive512ByteReads(benchmark::State &state) {
    run(state, [] {
        size_t size = stream().bytes.size();
        for (size_t at = 0; at < size; at += kReadBytes)
            deliver(at, std::min(size, at + kReadBytes));
    });
}
BENCHMARK(BM_Receive512ByteReads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One reply per read, as a slow line delivers them: every read is scanned and most are
// recognised.
void BM_ReceiveOneReplyPerRead(benchmark::State &state) {
    run(state, [] {
        size_t from = 0;
        for (size_t end : stream().replyEnds) {
            deliver(from, end);
            from = end;
        }
    });
}
BENCHMARK(BM_ReceiveOneReplyPerRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
