// The message log at run-in scale: 2,000,000 lines through ShowMessage with the log file
// mirror on, the cost of a call at 100k lines against 2M lines, peak memory against the
// text's size, what the log holds in memory, and the time to scroll to the end and to the
// top (lines read back from the temporary file).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstddef>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/quelvane.h"
#include "platform/log_view.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"

namespace {

constexpr long kLines = 2'000'000;
constexpr long kWindow = 100'000;

long peakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

void setUpApplication() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "log_bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    platform::mapPortToLine(1, std::make_shared<platform::InProcessLine>());
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
    SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
    Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);  // mirroring into the file
}

double secondsFor(long from, long to) {
    auto start = std::chrono::steady_clock::now();
    for (long i = from; i < to; ++i) {
        if (i % 3 == 0)
            ShowMessage("Send : 81  01  06  02  12  12  0F  0D  04  0B  00  00  0F  0F  FF  \n");
        else if (i % 3 == 1)
            ShowMessage("\n=========  Set command  =========\n");
        else
            ShowMessage("%s", "90 41 FF 90 51 FF \n");
        if (i % 4096 == 0) QCoreApplication::processEvents();  // the event loop keeps running
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ShowMessageTwoMillionLines(benchmark::State &state) {
    setUpApplication();
    long baseline = peakResidentBytes();
    for (auto _ : state) {
        ResetTextBox(mainPanel, MAIN_LOG, "");
        double first = secondsFor(0, kWindow);
        double middle = secondsFor(kWindow, kLines - kWindow);
        double last = secondsFor(kLines - kWindow, kLines);
        std::string text;
        // The log box by its control number: the top-level widgets come in no fixed order
        // (each ring's drop-down list is one), so the first of them need not hold it.
        auto *view = qobject_cast<platform::LogView *>(
            platform::UiRegistry::instance().control(mainPanel, MAIN_LOG)->widget.data());
        if (!view) {
            state.SkipWithError("no message log box");
            return;
        }
        QElapsedTimer scroll;
        scroll.start();
        view->scrollToEnd();
        view->viewport()->repaint();
        double scrollMs = static_cast<double>(scroll.nsecsElapsed()) / 1e6;
        // A screen of the first lines, long since gone to the temporary file, read as a
        // repaint reads them: line by line.
        QElapsedTimer top;
        top.start();
        view->verticalScrollBar()->setValue(0);
        view->viewport()->repaint();
        size_t topBytes = 0;
        for (size_t i = 0; i < 50; ++i)
            topBytes += view->store().line(i).size();
        double topMs = static_cast<double>(top.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(topBytes);
        size_t textBytes = view->store().size();
        state.counters["us_per_call"] = (first + middle + last) / kLines * 1e6;
        state.counters["us_per_call_first_100k"] = first / kWindow * 1e6;
        state.counters["us_per_call_last_100k"] = last / kWindow * 1e6;
        state.counters["text_MB"] = static_cast<double>(textBytes) / 1e6;
        state.counters["peak_rss_growth_MB"] =
            static_cast<double>(peakResidentBytes() - baseline) / 1e6;
        state.counters["memory_over_text"] =
            static_cast<double>(peakResidentBytes() - baseline) / static_cast<double>(textBytes);
        state.counters["scroll_to_end_ms"] = scrollMs;
        state.counters["top_50_lines_ms"] = topMs;
        state.counters["log_in_memory_MB"] = static_cast<double>(view->store().memoryUsed()) / 1e6;
    }
}
BENCHMARK(BM_ShowMessageTwoMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
