#include "burnin/runin_recording.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "results/recorder.h"

namespace burnin {

namespace {

constexpr const char *kStoreFile = "results.sqlite";
constexpr auto kHandOverEvery = std::chrono::seconds(1);

struct Recording {
    std::string location;
    // Closed (writing what is pending) as the application object goes, before Qt's
    // plugins (the SQL drivers among them) do.
    QPointer<results::Recorder> recorder;
    std::chrono::steady_clock::time_point handedOver{};
};

Recording &recording() {
    static Recording r;
    return r;
}

results::RunInfo infoOf(const RunInRun &run) {
    results::RunInfo info = run.info();
    info.id = run.storeId();
    return info;
}

}  // namespace

void setResultsLocation(std::string location) {
    closeRecorder();
    recording().location = std::move(location);
}

std::string resultsLocation() {
    if (!recording().location.empty()) return recording().location;
    if (!resultsStore().empty()) return resultsStore();
    const std::filesystem::path log(appFilePath(kLogFileName));
    return (std::filesystem::absolute(log).parent_path() / kStoreFile).string();
}

results::Recorder &recorder() {
    Recording &r = recording();
    if (!r.recorder) {
        r.recorder = new results::Recorder(resultsLocation());
        static bool closedAtExit = false;
        if (!closedAtExit) qAddPostRoutine(closeRecorder);
        closedAtExit = true;
    }
    return *r.recorder;
}

void closeRecorder() {
    delete recording().recorder.data();
}

void recordStart(RunInRun &run) {
    run.setStoreId(recorder().begin(run.info(), run.tallies()));
    recording().handedOver = std::chrono::steady_clock::now();
}

void recordResume(RunInRun &run) {
    results::StoredRun stored{infoOf(run), run.tallies()};
    recorder().resume(stored);
    recording().handedOver = std::chrono::steady_clock::now();
}

void recordProgress(RunInRun &run, bool now) {
    if (run.storeId() == 0) return;
    const auto at = std::chrono::steady_clock::now();
    if (!now && at - recording().handedOver < kHandOverEvery) return;
    recording().handedOver = at;
    results::Recorder &r = recorder();
    r.update(run.storeId(), run.tallies());
    r.progress(run.storeId(), static_cast<double>(run.elapsedUs()) / 1e6, run.cycles());
    const results::RunInfo info = run.info();
    if (!info.steps.empty()) r.steps(run.storeId(), info.steps);
    r.setState(run.storeId(), info.state);
}

void recordEnd(RunInRun &run) {
    if (run.storeId() == 0) return;
    recordProgress(run, true);
    recorder().end(run.storeId(), run.info().state, run.info().ended);
}

std::optional<results::StoredRun> interruptedRunIn() {
    // A start that finds no store file makes none: nothing was recorded there yet.
    const std::string location = resultsLocation();
    if (!location.starts_with("postgresql:") && !std::filesystem::exists(location))
        return std::nullopt;
    // The recorder's thread found them when it opened the store; the newest run-in is read.
    std::int64_t newest = 0;
    for (const results::RunInfo &info : recorder().interruptedRuns())
        if (info.kind == "run-in" && info.id > newest) newest = info.id;
    if (newest == 0) return std::nullopt;
    results::Store store(location);
    if (!store.ok()) return std::nullopt;
    return store.loadRun(newest);
}

}  // namespace burnin
