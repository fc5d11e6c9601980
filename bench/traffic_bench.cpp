// The traffic view at days-of-traffic scale: 10,000,000 rows of a run-in's mix appended
// through the feed (memory per row against the budget of twice the message bytes and 16 a
// row), a filter by camera over them, a jump of the table to any row with its repaint, and
// a search and an export over all of them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/session.h"
#include "app/traffic_view.h"
#include "platform/row_table.h"

namespace {

// The counters divide by this constant, and the shared rows are built to exactly this number.
constexpr std::size_t kRows = 10'000'000;

// A message template, from which tenMillionRows() fills the record it publishes.
struct Mix {
    visca::Direction direction;
    feed::Kind kind;
    std::vector<std::uint8_t> bytes;
};

// One camera's turn of a run-in: a pan-tilt command, its acknowledge and completion, an
// inquiry and its answer.
std::vector<Mix> turnOf(int camera) {
    // The address byte differs by direction: for camera 2, messages to it start with 0x82 and its
    // replies with 0xA0 (0x80 + 32).
    const auto to = static_cast<std::uint8_t>(0x80 + camera);
    const auto from = static_cast<std::uint8_t>(0x80 + 16 * camera);
    const auto sent = visca::Direction::ToCamera;
    const auto received = visca::Direction::FromCamera;
    return {
        {sent,
         feed::Kind::Command,
         {to, 0x01, 0x06, 0x02, 0x12, 0x12, 0x0F, 0x0D, 0x04, 0x0B, 0x00, 0x00, 0x0F, 0x0F, 0xFF}},
        {received, feed::Kind::Acknowledge, {from, 0x41, 0xFF}},
        {received, feed::Kind::Completion, {from, 0x51, 0xFF}},
        {sent, feed::Kind::Inquiry, {to, 0x09, 0x04, 0x00, 0xFF}},
        {received, feed::Kind::Answer, {from, 0x50, 0x02, 0xFF}},
    };
}

// The static local makes the application once, on the first call, and later calls do nothing. The
// platform variable has to be set before the constructor, which is where Qt chooses its platform
// plugin. argc and argv are static because QApplication keeps referring to them for as long as it
// lives.
void setUpApplication() {
    static const std::unique_ptr<QApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "traffic_bench";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

// The rows of a three-camera chain, published through the shell's feed to a view's rows.
TrafficRows &tenMillionRows(double *seconds = nullptr) {
    // One set of rows is shared by the benchmarks that call this function: the first caller pays
    // for building it, and later ones get the same object back. A benchmark that changes the
    // filter therefore changes it for those that follow.
    static TrafficRows rows;
    // Kept beside the rows so that a later call can still report how long the one build took.
    static double took = 0;
    if (rows.store.size() == 0) {
        std::vector<Mix> mix;
        for (int camera = 1; camera <= 3; ++camera)
            for (Mix &m : turnOf(camera))
                mix.push_back(m);
        const visca::InquiryRow *power = visca::findCameraInquiry(0x00);
        // The callback needs no capture because `rows` is static. It is unsubscribed once the rows
        // are in, so records published later don't reach this store.
        const int id =
            session().feed.subscribe([](const feed::Record &r) { rows.store.append(r); });
        feed::Record r;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kRows; ++i) {
            // The cycle is 15 messages, five for each of three cameras. A turn's messages hold 15,
            // 3, 3, 5 and 4 bytes, an average of 6 a row.
            const Mix &m = mix[i % mix.size()];
            // Rows are one millisecond apart, so ten million of them span 10,000 seconds, a little
            // under three hours.
            r.timeUs = 1'797'331'130'000'000 + static_cast<std::int64_t>(i) * 1000;
            r.direction = m.direction;
            r.kind = m.kind;
            // Must follow the order of `mix`: row 7 takes mix[7], camera 2's completion, and 7 / 5
            // % 3 = 1 gives camera 2.
            r.camera = 1 + static_cast<int>(i / 5 % 3);
            r.bytes = m.bytes;
            // Both the inquiry and its answer point to the inquiry's row; the other kinds carry
            // null.
            r.inquiry =
                m.kind == feed::Kind::Answer || m.kind == feed::Kind::Inquiry ? power : nullptr;
            session().feed.publish(r);
        }
        // The time covers publishing and appending, not the filter set afterwards.
        took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        session().feed.unsubscribe(id);
        rows.shown.setFilter(rows.store, {});
    }
    if (seconds) *seconds = took;
    return rows;
}

// Linux reports ru_maxrss in KiB, hence the factor. It is a high-water mark that never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long peakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

void BM_Append10MillionRows(benchmark::State &state) {
    double seconds = 0;
    // Has to be read before the rows exist. This benchmark is registered first for that reason to
    // hold: had another one built the rows already, the growth would not include them.
    const long before = peakResidentBytes();
    for (auto _ : state)
        tenMillionRows(&seconds);
    state.counters["peak_resident_growth_per_row"] =
        static_cast<double>(peakResidentBytes() - before) / static_cast<double>(kRows);
    const TrafficRows &rows = tenMillionRows();
    const double bytes = static_cast<double>(rows.store.byteCount());
    const double memory = static_cast<double>(rows.store.memoryUsed());
    // Twice the message bytes plus 16 a row: at an average of 6 bytes that is 2 * (6 + 16) = 44
    // bytes a row.
    const double budget = 2 * (bytes + 16.0 * static_cast<double>(rows.store.size()));
    state.counters["rows"] = static_cast<double>(rows.store.size());
    state.counters["ns_per_append"] = seconds * 1e9 / static_cast<double>(kRows);
    state.counters["message_bytes_per_row"] = bytes / static_cast<double>(kRows);
    state.counters["memory_bytes_per_row"] = memory / static_cast<double>(kRows);
    state.counters["budget_bytes_per_row"] = budget / static_cast<double>(kRows);
    state.counters["memory_of_budget"] = memory / budget;
}
// A second iteration would find the rows already built and measure nothing.
BENCHMARK(BM_Append10MillionRows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FilterByCamera(benchmark::State &state) {
    TrafficRows &rows = tenMillionRows();
    traffic::Filter camera2;
    // A bit mask in which bit n stands for camera n, so 1 << 2 selects camera 2, the sender or
    // receiver of 3,333,335 of the rows.
    camera2.cameras = 1 << 2;
    for (auto _ : state) {
        rows.shown.setFilter(rows.store, camera2);
        benchmark::DoNotOptimize(rows.shown.size());
    }
    state.counters["rows_shown"] = static_cast<double>(rows.shown.size());
    // Divided by all stored rows, not by the rows shown, so the figure compares directly with the
    // store's bytes per row.
    state.counters["index_bytes_per_row"] =
        static_cast<double>(rows.shown.memoryUsed()) / static_cast<double>(rows.store.size());
    // Puts the default filter back, since the rows are shared with other benchmarks.
    rows.shown.setFilter(rows.store, {});
}
BENCHMARK(BM_FilterByCamera)->Unit(benchmark::kMillisecond);

// The smallest rows there are, 3-byte acknowledges: the tightest case of the budget.
void BM_Append10MillionAcknowledges(benchmark::State &state) {
    // A store of its own, filled directly and not through the feed, so the shared rows stay as
    // they are.
    traffic::Store store;
    const std::uint8_t ack[] = {0x90, 0x41, 0xFF};
    feed::Record r;
    r.direction = visca::Direction::FromCamera;
    r.kind = feed::Kind::Acknowledge;
    r.camera = 1;
    r.socket = 1;
    r.bytes = ack;
    for (auto _ : state) {
        // Clearing at the start of an iteration, not at its end, leaves the last filling in place
        // for the counters below.
        store.clear();
        for (std::size_t i = 0; i < kRows; ++i) {
            r.timeUs = static_cast<std::int64_t>(i);
            store.append(r);
        }
    }
    // With 3 message bytes a row the budget is 2 * (3 + 16) = 38 bytes, against 44 for the mixed
    // traffic.
    const double budget =
        2 * (static_cast<double>(store.byteCount()) + 16.0 * static_cast<double>(kRows));
    state.counters["memory_bytes_per_row"] =
        static_cast<double>(store.memoryUsed()) / static_cast<double>(kRows);
    state.counters["budget_bytes_per_row"] = budget / static_cast<double>(kRows);
    state.counters["memory_of_budget"] = static_cast<double>(store.memoryUsed()) / budget;
}
BENCHMARK(BM_Append10MillionAcknowledges)->Iterations(1)->Unit(benchmark::kMillisecond);

// The operator jumps to a row anywhere among 10 million: the table moves and repaints.
void BM_ScrollToAnyRow(benchmark::State &state) {
    // Qt needs its application object before the first widget is constructed.
    setUpApplication();
    TrafficRows &rows = tenMillionRows();
    rows.shown.setFilter(rows.store, {});
    platform::RowTable table;
    table.resize(1400, 700);
    table.show();
    table.setSource(&rows);
    // A fixed seed, so that each run jumps through the same sequence of rows.
    std::mt19937 random(7);
    // Both bounds are inclusive, hence the last row is kRows - 1.
    std::uniform_int_distribution<long> anyRow(0, static_cast<long>(kRows) - 1);
    for (auto _ : state) {
        table.setCurrentRow(anyRow(random));
        // Moving the current row only schedules a repaint; grab() renders at once, so the painting
        // falls inside the measured time.
        benchmark::DoNotOptimize(table.viewport()->grab());  // paints the rows in view
    }
    state.counters["rows_painted"] = table.visibleRowCount();
}
BENCHMARK(BM_ScrollToAnyRow)->Unit(benchmark::kMillisecond);

void BM_SearchAllRowsNotFound(benchmark::State &state) {
    TrafficRows &rows = tenMillionRows();
    rows.shown.setFilter(rows.store, {});
    for (auto _ : state) {
        // A fresh search from row 0 each time. The text is meant to match nothing, so that the
        // search can't stop early at a hit.
        traffic::Search search;
        search.start("nothing like this", rows.shown, 0, traffic::Search::Forward);
        // The body is empty because step() itself carries the search forward, a slice per call,
        // until its state is no longer Running.
        while (search.step(rows.store, rows.shown, rows.text, 40000) ==
               traffic::Search::State::Running) {
        }
        benchmark::DoNotOptimize(search.state());
    }
    state.counters["rows"] = static_cast<double>(kRows);
}
BENCHMARK(BM_SearchAllRowsNotFound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportAllRowsCsv(benchmark::State &state) {
    TrafficRows &rows = tenMillionRows();
    const auto path = std::filesystem::temp_directory_path() / "traffic_bench.csv";
    for (auto _ : state) {
        traffic::Export out;
        std::string error;
        out.start(path.string(), traffic::Format::Csv, {}, rows.store.size(), error);
        // Ends when the export is done or when a step returns false.
        while (!out.done() && out.step(rows.store, 20000, error)) {
        }
    }
    // Read after the loop, when the Export object has been destroyed, and before the file is
    // removed.
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportAllRowsCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
