/*
 * Passes a run's tallies, elapsed time, steps and state to the recorder. Progress and end skip a
 * run whose store id is 0, so start, which sets the id, has to come first. Each hand-over restarts
 * the two measures, wall time and run time, that decide when the next is due.
 */
#include "burnin/run_hand_over.h"

#include "results/recorder.h"

namespace burnin {

namespace {

constexpr std::int64_t kEveryUs = 1'000'000;          // of the run's clock
constexpr std::int64_t kAtLeastEveryUs = 60'000'000;  // of the run's clock, whatever the wall's
constexpr auto kEveryWall = std::chrono::seconds(1);

}  // namespace

void RunHandOver::handedOver(const RunInRun &run) {
    handedOverAt_ = std::chrono::steady_clock::now();
    handedOverUs_ = run.elapsedUs();
}

void RunHandOver::start(RunInRun &run) {
    run.setStoreId(recorder_().begin(run.info(), run.tallies()));
    handedOver(run);
}

void RunHandOver::resume(RunInRun &run) {
    results::RunInfo info = run.info();
    info.id = run.storeId();
    recorder_().resume(results::StoredRun{info, run.tallies()});
    handedOver(run);
}

void RunHandOver::progress(RunInRun &run, bool now) {
    if (run.storeId() == 0) return;
    if (!now) {
        const std::int64_t since = run.elapsedUs() - handedOverUs_;
        if (since < kEveryUs) return;
        // Run time and wall time must both reach a second, unless run time alone reaches 60 s: 5 s
        // of run time within 0.2 s of wall time waits, 61 s goes.
        const bool wallDue = std::chrono::steady_clock::now() - handedOverAt_ >= kEveryWall;
        if (!wallDue && since < kAtLeastEveryUs) return;
    }
    handedOver(run);
    results::Recorder &r = recorder_();
    r.update(run.storeId(), run.tallies());
    r.progress(run.storeId(), static_cast<double>(run.elapsedUs()) / 1e6, run.cycles());
    const results::RunInfo info = run.info();
    if (!info.steps.empty()) r.steps(run.storeId(), info.steps);
    r.setState(run.storeId(), info.state);
}

void RunHandOver::end(RunInRun &run) {
    if (run.storeId() == 0) return;
    progress(run, true);
    recorder_().end(run.storeId(), run.info().state, run.info().ended);
}

}  // namespace burnin
