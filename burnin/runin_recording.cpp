#include "burnin/runin_recording.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "burnin/run_hand_over.h"
#include "results/recorder.h"

namespace burnin {

namespace {

constexpr const char *kStoreFile = "results.sqlite";

struct Recording {
    std::string location;
    // Closed (writing what is pending) as the application object goes, before Qt's
    // plugins (the SQL drivers among them) do.
    QPointer<results::Recorder> recorder;
    RunHandOver handOver{[]() -> results::Recorder & { return burnin::recorder(); }};
};

Recording &recording() {
    static Recording r;
    return r;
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
    recording().handOver.start(run);
}

void recordResume(RunInRun &run) {
    recording().handOver.resume(run);
}

void recordProgress(RunInRun &run, bool now) {
    recording().handOver.progress(run, now);
}

void recordEnd(RunInRun &run) {
    recording().handOver.end(run);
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
