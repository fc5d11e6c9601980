// Inquire all in the window: every inquiry of the vocabulary asked of one camera of the
// simulated chain on a pseudo-terminal through the program's own link (the senders' path,
// the reply receiver, the feed), with the main panel shown and the message log filling.
// The same run the command line makes, over the window's line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/quelvane.h"
#include "bench/window_application.h"
#include "platform/row_table.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/inquire_all_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "sim/pty/pty_driver.h"
#include "station/inquiry_sequence.h"

namespace {

using Clock = std::chrono::steady_clock;

// The line under the Inquire all window's table.
std::string statusText() {
    platform::ControlRec *c =
        platform::UiRegistry::instance().control(FindPanel(PANEL_INQUIRE_ALL), ALL_TABLE);
    auto *pane = c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
    return pane ? pane->status()->text().toStdString() : std::string();
}

bool waitForEnd(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (statusText().find(" inquiries of camera ") != std::string::npos) return true;
    }
    return false;
}

void BM_InquireAllInTheWindow(benchmark::State &state) {
    static bench::WindowApplication application("inquire-all-bench");
    sim::PtyDriver driver(sim::ChainConfig{});
    driver.start();
    platform::mapPortToDevice(1, driver.devicePath());
    SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
    Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
    if (ConnectStatus != 1) {
        state.SkipWithError("port did not open");
        return;
    }
    const int inquiryPanel = FindPanel(PANEL_INQUIRY);
    const double inquiries = static_cast<double>(station::allInquiries().size());
    std::vector<double> perInquiry;
    for (auto _ : state) {
        ResetTextBox(mainPanel, MAIN_LOG, "");
        const auto started = Clock::now();
        InquireAll(inquiryPanel, INQ_ALL, EVENT_COMMIT, nullptr, 0, 0);
        if (!waitForEnd(120000)) {
            state.SkipWithError("the inquiries did not end");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (statusText().find(" 0 errors, 0 no answer") == std::string::npos) {
            state.SkipWithError(("not every inquiry was answered: " + statusText()).c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
        perInquiry.push_back(ms / inquiries);
    }
    SetCtrlVal(mainPanel, MAIN_CONNECT, 0);
    Connect(mainPanel, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0);
    std::sort(perInquiry.begin(), perInquiry.end());
    state.counters["inquiries"] = inquiries;
    if (!perInquiry.empty()) {
        state.counters["p50_ms_per_inquiry"] = perInquiry[perInquiry.size() / 2];
        state.counters["max_ms_per_inquiry"] = perInquiry.back();
    }
}
BENCHMARK(BM_InquireAllInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
