#include "burnin/run_hand_over.h"

#include "results/recorder.h"

namespace burnin {

namespace {

constexpr auto kHandOverEvery = std::chrono::seconds(1);

}  // namespace

void RunHandOver::start(RunInRun &run) {
    run.setStoreId(recorder_().begin(run.info(), run.tallies()));
    handedOver_ = std::chrono::steady_clock::now();
}

void RunHandOver::resume(RunInRun &run) {
    results::RunInfo info = run.info();
    info.id = run.storeId();
    recorder_().resume(results::StoredRun{info, run.tallies()});
    handedOver_ = std::chrono::steady_clock::now();
}

void RunHandOver::progress(RunInRun &run, bool now) {
    if (run.storeId() == 0) return;
    const auto at = std::chrono::steady_clock::now();
    if (!now && at - handedOver_ < kHandOverEvery) return;
    handedOver_ = at;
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
