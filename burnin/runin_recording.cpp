#include "burnin/runin_recording.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/file_places.h"
#include "app/quelvane.h"
#include "burnin/run_hand_over.h"
#include "platform/ui.h"
#include "results/recorder.h"

namespace burnin {

namespace {

constexpr const char *kStoreFile = "results.sqlite";
constexpr const char *kWarningKey = "results";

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

// A store that cannot be opened or written is said in red in the main window's status bar, as
// any other file that cannot be written, and in the message log; so is its return.
void showStoreWarning(const std::string &text) {
    if (mainPanel > 0) SetPanelWarningText(mainPanel, kWarningKey, text.c_str());
}

void watchRecorder(results::Recorder &recorder) {
    QObject::connect(&recorder, &results::Recorder::warning, qApp, [](const QString &why) {
        const std::string text =
            "Results store " + shownResultsLocation() + ": " + why.toStdString();
        showStoreWarning(text);
        ShowMessage("\n%s\n", text.c_str());
    });
    QObject::connect(&recorder, &results::Recorder::recovered, qApp, [] {
        showStoreWarning("");
        ShowMessage("\nResults store %s is written again; nothing was lost\n",
                    shownResultsLocation().c_str());
    });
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
        watchRecorder(*r.recorder);
        static bool closedAtExit = false;
        if (!closedAtExit) qAddPostRoutine(closeRecorder);
        closedAtExit = true;
    }
    return *r.recorder;
}

void closeRecorder() {
    delete recording().recorder.data();
    showStoreWarning("");
}

std::string shownResultsLocation() {
    return results::shownLocation(resultsLocation());
}

std::string resultsProblem() {
    const results::Recorder *r = recording().recorder.data();
    return r ? r->lastWarning() : std::string();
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
