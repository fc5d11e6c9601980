#include "burnin/panel_runs.h"

#include <memory>

#include "app/app.h"
#include "app/quelvane.h"
#include "burnin/runin_control.h"
#include "burnin/runin_recording.h"
#include "burnin/runin_report.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/focus_panel.h"
#include "resources/iris_panel.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"

namespace burnin {

namespace {

// No wait of these tests bounds a reply: a command answered later than this is lost.
constexpr std::int64_t kUnawaitedReplyBudgetUs = 1'000'000;

struct PanelRun {
    std::unique_ptr<RunInRun> run;
    std::string reports;
};

PanelRun &slot(PanelTest test) {
    static PanelRun runs[2];
    return runs[test == PanelTest::FocusRunIn ? 0 : 1];
}

const RunKind &kindOf(PanelTest test) {
    return test == PanelTest::FocusRunIn ? kFocusRunInKind : kIrisSweepKind;
}

int ruleValue(int panel, int control, int fallback) {
    int value = fallback;
    if (panel > 0) GetCtrlVal(panel, control, value);
    return value;
}

// The rules chosen on the run-in tab (the defaults when it is not loaded); no position is
// asked back.
results::VerdictRules chosenRules() {
    const int panel = FindPanel(PANEL_RUNIN);
    results::VerdictRules rules;
    rules.failOnFirstError = ruleValue(panel, RUNIN_FAIL_ERROR, rules.failOnFirstError) != 0;
    rules.maxTimeoutsPerThousand =
        ruleValue(panel, RUNIN_MAX_TIMEOUTS, rules.maxTimeoutsPerThousand);
    rules.failOnWrongAddress = ruleValue(panel, RUNIN_FAIL_WRONG, rules.failOnWrongAddress) != 0;
    rules.failOnUnconfirmedMove = false;
    return rules;
}

// "passed", "FAILED", or "not judged to the end" when the run ended before its end.
std::string verdictWord(const RunInRun &run, const results::Tally &t) {
    if (t.failed()) return "FAILED";
    return !run.finished() || run.reachedItsEnd() ? "passed" : "not judged to the end";
}

// "finished, 2 cycles, passed" and "14 sent, 14 ack, 0 time-outs, 0 errors" (one camera).
std::pair<std::string, std::string> summaryOf(const RunInRun &run) {
    const results::Tally &t = run.tallies().at(0);
    const results::Counters &c = t.counters();
    std::int64_t errors = 0;
    for (const auto &[code, count] : c.errorsByCode)
        errors += count;
    return {std::string(runStateText(run.info().state)) + ", " + std::to_string(run.cycles()) +
                (run.cycles() == 1 ? " cycle, " : " cycles, ") + verdictWord(run, t),
            std::to_string(c.sent) + " sent, " + std::to_string(c.ackInTime) + " ack, " +
                std::to_string(c.timeouts) + " time-outs, " + std::to_string(errors) + " errors"};
}

// The run's lines on its test's panel.
void show(PanelTest test, const RunInRun &run) {
    const bool focus = test == PanelTest::FocusRunIn;
    const int panel = FindPanel(focus ? PANEL_FOCUS : PANEL_IRIS);
    if (panel <= 0) return;
    const auto [result, counts] = summaryOf(run);
    SetCtrlVal(panel, focus ? FOCUS_RUNIN_RESULT : IRIS_RESULT, result.c_str());
    SetCtrlVal(panel, focus ? FOCUS_RUNIN_COUNTS : IRIS_COUNTS, counts.c_str());
}

}  // namespace

RunInRun &beginPanelRun(PanelTest test, EndCondition end) {
    PanelRun &s = slot(test);
    if (s.run && !s.run->finished()) return *s.run;
    results::Unit unit;
    unit.link = platform::portDevice(ComPort);
    unit.address = deviceAddress();
    s.run = std::make_unique<RunInRun>(end, chosenRules(), std::vector<results::Unit>{unit},
                                       runClock(), kUnawaitedReplyBudgetUs, kindOf(test));
    s.reports.clear();
    addQuitHook(stopRunsAtQuit);
    recordStart(*s.run);
    show(test, *s.run);
    return *s.run;
}

RunInRun *activePanelRun(PanelTest test) {
    RunInRun *run = slot(test).run.get();
    return run && !run->finished() ? run : nullptr;
}

RunInRun *lastPanelRun(PanelTest test) {
    return slot(test).run.get();
}

void panelRunProgress(PanelTest test) {
    RunInRun *run = activePanelRun(test);
    if (!run) return;
    run->poll();
    recordProgress(*run);
    show(test, *run);  // the panel's lines follow the run, not only its start and end
}

void endPanelRun(PanelTest test, results::RunState state) {
    RunInRun *run = activePanelRun(test);
    if (!run) return;
    run->finish(state);
    recordEnd(*run);
    std::string written, error;
    PanelRun &s = slot(test);
    // The test's log stays as it was: reports that cannot be written are said by a warning
    // in the status bar, which the next run's written reports take away.
    const bool ok = writeRunInReports(*run, runInReportFolder(), written, error);
    s.reports = ok ? written : "not written: " + error;
    const std::string key = std::string(kindOf(test).name) + " reports";
    const std::string warning = ok ? "" : std::string(kindOf(test).name) + " reports " + s.reports;
    if (mainPanel > 0) SetPanelWarningText(mainPanel, key.c_str(), warning.c_str());
    show(test, *run);
}

void resetPanelRuns() {
    for (PanelTest test : {PanelTest::FocusRunIn, PanelTest::IrisSweep})
        slot(test) = PanelRun{};
}

const std::string &panelReportsWritten(PanelTest test) {
    return slot(test).reports;
}

PanelSending::PanelSending(PanelTest test) : run_(activePanelRun(test)) {
    if (run_) run_->sendingBegins();
}

PanelSending::~PanelSending() {
    if (run_) run_->sendingEnds();
}

}  // namespace burnin
