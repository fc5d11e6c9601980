// The run-in panel's recorded run: Start and Stop, the end condition and verdict rules the
// operator chooses before starting, the per-camera results table and the state line under
// it, and the reports written at the end of each run and on demand.
#include <memory>

#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_pictures.h"
#include "burnin/runin_recording.h"
#include "burnin/runin_report.h"
#include "burnin/runin_table.h"
#include "platform/event_relay.h"
#include "platform/row_source.h"
#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"
#include "results/store.h"

namespace {

constexpr int kLooksForInterrupted = 5;
constexpr std::int64_t kUsPerUnit[] = {60'000'000LL, 3'600'000'000LL, 86'400'000'000LL};

// Controls fixed while a run goes on: what it ends at and how it judges.
constexpr int kSettingControls[] = {RUNIN_END,        RUNIN_DURATION,   RUNIN_DURATION_UNIT,
                                    RUNIN_CYCLES,     RUNIN_FAIL_ERROR, RUNIN_MAX_TIMEOUTS,
                                    RUNIN_FAIL_WRONG, RUNIN_EVERY_LINK, RUNIN_START};

int runInPanel() {
    return FindPanel(PANEL_RUNIN);
}

int value(int control) {
    int v = 0;
    GetCtrlVal(runInPanel(), control, v);
    return v;
}

burnin::RunSettings readSettings() {
    burnin::RunSettings s;
    switch (value(RUNIN_END)) {
        case kRunInEndDuration: {
            int unit = value(RUNIN_DURATION_UNIT);
            unit = unit < kRunInMinutes || unit > kRunInDays ? kRunInHours : unit;
            s.end.kind = burnin::EndCondition::Kind::Duration;
            s.end.durationUs = value(RUNIN_DURATION) * kUsPerUnit[unit];
            break;
        }
        case kRunInEndCycles:
            s.end.kind = burnin::EndCondition::Kind::Cycles;
            s.end.cycles = value(RUNIN_CYCLES);
            break;
        default:
            s.end.kind = burnin::EndCondition::Kind::UntilStopped;
    }
    s.rules.failOnFirstError = value(RUNIN_FAIL_ERROR) != 0;
    s.rules.maxTimeoutsPerThousand = value(RUNIN_MAX_TIMEOUTS);
    s.rules.failOnWrongAddress = value(RUNIN_FAIL_WRONG) != 0;
    s.rules.failOnUnconfirmedMove = false;  // the run-in asks no position back
    s.everyLink = value(RUNIN_EVERY_LINK) != 0;
    return s;
}

burnin::RunInTable &table() {
    static burnin::RunInTable rows;
    return rows;
}

// The panel's state while idle or running: the settings fixed during a run, Stop only then.
void showRunning(bool running) {
    const int panel = runInPanel();
    for (int control : kSettingControls)
        SetCtrlAttribute(panel, control, ATTR_DIMMED, running);
    SetCtrlAttribute(panel, RUNIN_STOP, ATTR_DIMMED, !running);
    SetCtrlAttribute(panel, RUNIN_RESUME, ATTR_DIMMED, running || !burnin::interruptedRunInShown());
    if (running) return;
    const int end = value(RUNIN_END);
    SetCtrlAttribute(panel, RUNIN_DURATION, ATTR_DIMMED, end != kRunInEndDuration);
    SetCtrlAttribute(panel, RUNIN_DURATION_UNIT, ATTR_DIMMED, end != kRunInEndDuration);
    SetCtrlAttribute(panel, RUNIN_CYCLES, ATTR_DIMMED, end != kRunInEndCycles);
}

std::string stateLine(const burnin::RunInRun &run) {
    const results::RunInfo info = run.info();
    std::string line = std::string(burnin::runStateText(info.state)) + " " +
                       burnin::clockText(run.elapsedUs()) + " of " + info.endCondition + ", " +
                       std::to_string(info.cycles) + " cycles, " +
                       std::to_string(run.failedCameras()) + " of " +
                       std::to_string(run.tallies().size()) + " cameras failed";
    return line;
}

// Under the table: the run's state, then the rules it judges by (a run's own once it has
// started, the ones chosen for the next run before).
void refreshResults() {
    const int panel = runInPanel();
    SetTableSource(panel, RUNIN_RESULTS, &table());
    TableRowsChanged(panel, RUNIN_RESULTS, 1);
    const burnin::RunInRun *run = burnin::lastRunIn();
    const bool running = burnin::activeRun() != nullptr;
    std::string text = run ? "Run: " + stateLine(*run) : std::string("Run: none recorded yet");
    if (burnin::interruptedRunInShown())
        text += " (a program that is gone left it; Resume run goes on with it)";
    text += "; results store " + burnin::shownResultsLocation();
    if (const std::string problem = burnin::resultsProblem(); !problem.empty())
        text += " -- NOT WRITTEN: " + problem;
    text += "\nVerdict rules: ";
    text += running ? run->rules().describe() : readSettings().rules.describe();
    SetTableStatusText(panel, RUNIN_RESULTS, text.c_str());
    burnin::drawRunInPictures(panel);
}

void writeReports(bool popup) {
    const burnin::RunInRun *run = burnin::lastRunIn();
    if (!run) {
        if (popup) MessagePopup("Run-in reports", "No run has been recorded yet.");
        return;
    }
    std::string written, error;
    if (!burnin::writeRunInReports(*run, burnin::runInReportFolder(), written, error)) {
        ShowMessage("\n Run-in report not written: %s \n", error.c_str());
        if (popup) MessagePopup("Run-in reports", ("Not written: " + error).c_str());
        return;
    }
    ShowMessage("\n Run-in report: %s \n", written.c_str());
    if (popup) MessagePopup("Run-in reports", ("Written: " + written).c_str());
}

void listen() {
    burnin::RunInListener l;
    l.started = [] {
        showRunning(true);
        refreshResults();
    };
    l.failed = [](int) { refreshResults(); };
    l.ended = [] {
        showRunning(false);
        refreshResults();
        writeReports(false);
    };
    burnin::setRunInListener(std::move(l));
}

// Start and Resume: with the port open, the run begins and the run-in timer drives it. The
// timer rests meanwhile, so that no step's frames fall among the device check and the
// inquiries; a step under way (the button was pressed during one of its waits) is let
// finish first.
void setGoing(bool (*begin)(std::string &why)) {
    if (ConnectStatus != 1) {
        MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
        return;
    }
    SetCtrlAttribute(runInPanel(), RUNIN_TIMER, ATTR_ENABLED, 0);
    if (gu8TimerExecFlag) {
        platform::EventRelay::instance().post([begin] { setGoing(begin); });
        return;
    }
    listen();
    std::string why;
    if (!begin(why)) {
        if (!why.empty()) MessagePopup("Run-in", why.c_str());
        return;
    }
    SetCtrlAttribute(runInPanel(), RUNIN_TIMER, ATTR_ENABLED, 1);
}

}  // namespace

int RunIn_StartRun(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        setGoing([](std::string &why) { return burnin::startRunIn(readSettings(), why); });
    return 0;
}

int RunIn_ResumeRun(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT) setGoing(burnin::resumeRunIn);
    return 0;
}

int RunIn_StopRun(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    burnin::endRunIn(results::RunState::Stopped);
    return 0;
}

int RunIn_RunSettings(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    showRunning(burnin::activeRun() != nullptr);
    refreshResults();
    return 0;
}

int RunIn_WriteReports(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    writeReports(true);
    return 0;
}

int RunIn_Refresh(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    // The store opens on the recorder's thread; an interrupted run is looked for in the
    // first seconds after the start.
    static int looked = 0;
    const bool looking = looked < kLooksForInterrupted && !burnin::lastRunIn();
    if (looking && burnin::showInterruptedRunIn()) showRunning(false);
    if (burnin::activeRun() || looked < kLooksForInterrupted) refreshResults();
    ++looked;
    return 0;
}
