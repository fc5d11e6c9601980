// Inquire all: every inquiry of the vocabulary asked of the selected camera through the
// program's link, one at a time (the run of station/), the answers in the table of the
// Inquire all window as they come; a snapshot saved or opened, and compared against a
// golden snapshot whose exclusions the operator chooses row by row.
#include <QCoreApplication>
#include <memory>
#include <string>

#include "app/quelvane.h"
#include "app/session.h"
#include "panels/link_asker.h"
#include "panels/snapshot_rows.h"
#include "platform/row_source.h"
#include "platform/ui.h"
#include "resources/inquire_all_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/panel_ids.h"
#include "snapshot/report.h"
#include "station/inquiry_sequence.h"

namespace {

using panels::SnapshotRows;

constexpr int kAnswerTimeoutMs = 1000;
constexpr const char *kTitle = "Inquire all";
// While the inquiries run they have the line to themselves: the panels' frames are refused,
// so no other frame's reply can be taken for an answer.
constexpr const char *kLineHolder = "the inquiry run";
// Room for the five columns of the table and about twenty rows.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 640;

// The buttons dimmed while the inquiries run (Stop is lit meanwhile).
constexpr int kIdleButtons[] = {ALL_AGAIN, ALL_SAVE, ALL_OPEN, ALL_GOLDEN, ALL_EXCLUDE, ALL_REPORT};

struct InquireAllView {
    int window = 0;  // the Inquire all window
    SnapshotRows rows;
    std::unique_ptr<panels::LinkAsker> asker;
    std::unique_ptr<station::InquirySequence> run;

    ~InquireAllView() {
        session().lineHold.release(kLineHolder);
        DiscardPanel(window);
    }
};

// The view of the program's Inquire all window, opened on first use; a new start of the
// window (each test's) opens a new one.
std::unique_ptr<InquireAllView> &current() {
    static std::unique_ptr<InquireAllView> view;
    static const bool released = [] {
        // Its window, timers and feed subscription go while the application still stands.
        qAddPostRoutine([] { current().reset(); });
        return true;
    }();
    (void)released;
    return view;
}

InquireAllView &viewFor(int inquiryPanel) {
    static int owner = 0;  // the inquiry panel the view serves
    std::unique_ptr<InquireAllView> &view = current();
    if (!view || owner != inquiryPanel) {
        view.reset();
        view = std::make_unique<InquireAllView>();
        owner = inquiryPanel;
        view->window = LoadPanel(0, kResourceFile, PANEL_INQUIRE_ALL);
        SetPanelSize(view->window, kWindowWidth, kWindowHeight);
        SetTableSource(view->window, ALL_TABLE, &view->rows);
        SetTableStatusText(
            view->window, ALL_TABLE,
            "Inquire all asks the selected camera every inquiry; the answers show here");
    }
    return *view;
}

// The view whose window is `window`; nullptr for a window gone.
InquireAllView *viewOfWindow(int window) {
    InquireAllView *view = current().get();
    return view != nullptr && view->window == window ? view : nullptr;
}

void status(const InquireAllView &v, const std::string &text) {
    SetTableStatusText(v.window, ALL_TABLE, text.c_str());
}

void showRows(InquireAllView &v) {
    TableRowsChanged(v.window, ALL_TABLE, 1);
}

void setRunning(const InquireAllView &v, bool running) {
    for (int control : kIdleButtons)
        SetCtrlAttribute(v.window, control, ATTR_DIMMED, running ? 1 : 0);
    SetCtrlAttribute(v.window, ALL_STOP, ATTR_DIMMED, running ? 0 : 1);
}

std::string progressText(const station::InquirySequence &run) {
    const std::size_t done = run.results().size();
    std::string text = "Asked " + std::to_string(done) + " of " + std::to_string(run.total());
    if (done < run.total()) text += "; now: " + std::string(run.rows()[done]->displayName);
    return text;
}

// "73 inquiries of camera 1: 70 answered, 2 errors, 1 no answer".
std::string tallyText(const SnapshotRows &rows) {
    int answered = 0, errors = 0, silent = 0;
    for (const snapshot::Row &row : rows.shown.rows) {
        if (row.outcome == "answered")
            ++answered;
        else if (row.outcome == "error")
            ++errors;
        else
            ++silent;
    }
    return std::to_string(rows.shown.rows.size()) + " inquiries of camera " +
           std::to_string(rows.shown.camera) + ": " + std::to_string(answered) + " answered, " +
           std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(silent) + " no answer";
}

void showVerdict(InquireAllView &v, const std::string &before) {
    const std::string verdict = v.rows.verdictText();
    status(v, verdict.empty() ? before : before + ". Against the golden file: " + verdict);
}

void finished(InquireAllView &v) {
    const station::InquirySequence &run = *v.run;
    session().lineHold.release(kLineHolder);
    setRunning(v, false);
    const station::Outcome last =
        run.results().empty() ? station::Outcome::Stopped : run.results().back().outcome;
    v.rows.complete = snapshot::build(run.camera(), run.results(), v.rows.shown);
    if (!v.rows.complete) {
        // What was asked stays in the table; it is no snapshot to save or compare.
        for (const station::InquiryResult &result : run.results())
            if (result.outcome != station::Outcome::Stopped)
                v.rows.shown.rows.push_back(snapshot::rowOf(result));
        v.rows.comparison.reset();
        showRows(v);
        const std::string why = last == station::Outcome::LineError
                                    ? "the line was lost (" + run.results().back().meaning + ")"
                                    : "stopped";
        status(v, "Inquire all " + why + " after " + std::to_string(v.rows.shown.rows.size()) +
                      " of " + std::to_string(run.total()) + " inquiries");
        return;
    }
    v.rows.compareAgain();
    showRows(v);
    showVerdict(v, tallyText(v.rows));
}

// Chooses a snapshot file; false when the operator cancelled.
bool chooseFile(const char *name, const char *title, int button, std::string &path) {
    const int chosen = FileSelectPopup("", name, "*.json", title, button, 0, 0, 1, 1, path);
    return chosen != VAL_NO_FILE_SELECTED && !path.empty();
}

// Chooses a snapshot file and reads it; false (the reason in a popup) when none was read.
bool openSnapshot(const char *name, const char *title, std::string &path, snapshot::Snapshot &out) {
    std::string error;
    if (!chooseFile(name, title, VAL_LOAD_BUTTON, path)) return false;
    if (snapshot::readFile(path, out, error)) return true;
    MessagePopup(kTitle, (path + ": " + error + "\n").c_str());
    return false;
}

// The view of the window `window` when the event is a commit, else nullptr.
InquireAllView *committed(int window, int event) {
    return event == EVENT_COMMIT ? viewOfWindow(window) : nullptr;
}

void start(InquireAllView &v) {
    if (v.run && v.run->running()) return;
    if (!portConnected()) return;
    if (!session().lineHold.take(kLineHolder)) {
        status(v, "Not asked: " + session().lineHold.holder + " is using the line");
        return;
    }
    v.rows.shown = {};
    v.rows.shown.camera = deviceAddress();
    v.rows.complete = false;
    v.rows.comparison.reset();
    showRows(v);
    // The run is replaced only here, never from inside its own callbacks.
    v.run.reset();
    v.asker = std::make_unique<panels::LinkAsker>();
    v.run = std::make_unique<station::InquirySequence>(*v.asker, deviceAddress(),
                                                       station::allInquiries(), kAnswerTimeoutMs);
    v.run->onResult = [&v](const station::InquiryResult &result) {
        if (result.outcome == station::Outcome::Stopped) return;
        v.rows.shown.rows.push_back(snapshot::rowOf(result));
        TableRowsChanged(v.window, ALL_TABLE, 0);
        status(v, progressText(*v.run));
    };
    v.run->onFinished = [&v] { finished(v); };
    setRunning(v, true);
    status(v, progressText(*v.run));
    v.run->start();
}

}  // namespace

int InquireAll(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !portConnected()) return 0;
    InquireAllView &v = viewFor(panel);
    DisplayPanel(v.window);
    start(v);
    return 0;
}

int InquireAllShow(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    DisplayPanel(viewFor(panel).window);
    return 0;
}

int InquireAllAgain(int panel, int, int event, void *, int, int) {
    if (InquireAllView *v = committed(panel, event)) start(*v);
    return 0;
}

int InquireAllStop(int panel, int, int event, void *, int, int) {
    InquireAllView *v = committed(panel, event);
    if (v != nullptr && v->run && v->run->running()) v->asker->stop();
    return 0;
}

int SnapshotSave(int panel, int, int event, void *, int, int) {
    InquireAllView *view = committed(panel, event);
    if (view == nullptr) return 0;
    InquireAllView &v = *view;
    if (!v.rows.complete) {
        MessagePopup(kTitle, "No complete snapshot to save: press Inquire all first.\n");
        return 0;
    }
    std::string path, error;
    if (!chooseFile("snapshot.json", "Save snapshot", VAL_SAVE_BUTTON, path)) return 0;
    if (!snapshot::writeFile(path, v.rows.shown, error)) {
        MessagePopup(kTitle, (path + ": " + error + "\n").c_str());
        return 0;
    }
    status(v, "Snapshot of camera " + std::to_string(v.rows.shown.camera) + " saved to " + path);
    return 0;
}

int SnapshotOpen(int panel, int, int event, void *, int, int) {
    InquireAllView *view = committed(panel, event);
    if (view == nullptr) return 0;
    InquireAllView &v = *view;
    std::string path;
    snapshot::Snapshot opened;
    if (!openSnapshot("snapshot.json", "Open snapshot", path, opened)) return 0;
    v.rows.shown = std::move(opened);
    v.rows.complete = true;
    v.rows.compareAgain();
    showRows(v);
    showVerdict(v, "Snapshot " + path + " (camera " + std::to_string(v.rows.shown.camera) + ", " +
                       v.rows.shown.time + ")");
    return 0;
}

int SnapshotCompare(int panel, int, int event, void *, int, int) {
    InquireAllView *view = committed(panel, event);
    if (view == nullptr) return 0;
    InquireAllView &v = *view;
    std::string path;
    snapshot::Snapshot golden;
    if (!openSnapshot("golden.json", "Golden snapshot", path, golden)) return 0;
    v.rows.golden = std::move(golden);
    v.rows.goldenPath = path;
    v.rows.compareAgain();
    showRows(v);
    if (!v.rows.comparison) {
        status(v, "Golden snapshot " + path +
                      " chosen: press Inquire all (or open a snapshot) "
                      "to compare");
        return 0;
    }
    showVerdict(v, "Compared with " + path);
    return 0;
}

int SnapshotExclude(int panel, int, int event, void *, int, int) {
    InquireAllView *view = committed(panel, event);
    if (view == nullptr) return 0;
    InquireAllView &v = *view;
    long row = -1;
    GetTableCurrentRow(panel, ALL_TABLE, row);
    const std::string inquiry = row < 0 ? "" : v.rows.inquiryOf(static_cast<std::size_t>(row));
    if (!v.rows.golden || inquiry.empty()) {
        MessagePopup(kTitle,
                     "Choose a golden snapshot with Compare with golden..., then a row "
                     "of the table to exclude or take back in.\n");
        return 0;
    }
    snapshot::Snapshot changed = *v.rows.golden;
    snapshot::toggleExcluded(changed, inquiry);
    std::string error;
    if (!snapshot::writeFile(v.rows.goldenPath, changed, error)) {
        MessagePopup(kTitle, (v.rows.goldenPath + ": " + error + "\n").c_str());
        return 0;
    }
    v.rows.golden = std::move(changed);
    v.rows.compareAgain();
    showRows(v);
    SetTableCurrentRow(panel, ALL_TABLE, row);
    const bool excluded = snapshot::isExcluded(*v.rows.golden, inquiry);
    showVerdict(v, inquiry + (excluded ? " excluded" : " taken back in") + ", kept in " +
                       v.rows.goldenPath);
    return 0;
}

int SnapshotReport(int panel, int, int event, void *, int, int) {
    InquireAllView *view = committed(panel, event);
    if (view == nullptr) return 0;
    const SnapshotRows &rows = view->rows;
    if (!rows.comparison) {
        MessagePopup(kTitle, "No comparison to report: compare with a golden snapshot first.\n");
        return 0;
    }
    std::string path, error;
    const int chosen = FileSelectPopup("", "comparison.xml", "*.xml;*.csv", "Save test report",
                                       VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
    if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return 0;
    const results::Suite suite =
        snapshot::comparisonSuite(*rows.golden, rows.shown, *rows.comparison, rows.goldenPath);
    if (!snapshot::writeReport(path, suite, error)) {
        MessagePopup(kTitle, (path + ": " + error + "\n").c_str());
        return 0;
    }
    showVerdict(*view, "Test report of " + std::to_string(suite.cases.size()) +
                           " inquiries saved to " + path);
    return 0;
}
