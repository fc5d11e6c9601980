// The recorded runs of the tests on the focus and iris panels: the focus run-in and the
// iris sweep. Each run records the camera the main panel selects (named by its link and
// address: these tests ask the camera nothing beyond their own frames), counts its commands
// and replies as the run-in does, judges the camera by the verdict rules chosen on the
// run-in tab, goes to the results store as it runs, and at its end writes its JUnit, CSV
// and HTML reports beside the run-in's. A run ends when its test ends or is stopped; a test
// started again while its run goes on carries on in the same run.
//
//   burnin::beginPanelRun(burnin::PanelTest::IrisSweep, end);
//   { burnin::PanelSending sending(burnin::PanelTest::IrisSweep);  writePair(...); }
//   burnin::endPanelRun(burnin::PanelTest::IrisSweep, results::RunState::Finished);
#pragma once
#include <string>

#include "burnin/runin_run.h"

namespace burnin {

enum class PanelTest { FocusRunIn, IrisSweep };

// A run of the test on the selected camera, unless one goes on already; returns it.
RunInRun &beginPanelRun(PanelTest test, EndCondition end);
// The test's run under way, nullptr when none.
RunInRun *activePanelRun(PanelTest test);
// The test's run under way, or the last one after its end; nullptr before the first.
RunInRun *lastPanelRun(PanelTest test);
// Hands the newest state to the results store (at most once a second).
void panelRunProgress(PanelTest test);
// Ends the test's run with this state, records it and writes its reports; nothing when
// none goes on.
void endPanelRun(PanelTest test, results::RunState state);
// Forgets the runs (a new window, a test).
void resetPanelRuns();
// The report files of the last run ended ("" before any), or "not written: <why>" (said
// as well by a warning in the main window's status bar).
const std::string &panelReportsWritten(PanelTest test);

// The commands the feed records while one of these lives are the test's own.
class PanelSending {
public:
    explicit PanelSending(PanelTest test);
    ~PanelSending();
    PanelSending(const PanelSending &) = delete;
    PanelSending &operator=(const PanelSending &) = delete;

private:
    RunInRun *run_;
};

}  // namespace burnin
