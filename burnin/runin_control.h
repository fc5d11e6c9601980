// Starting, ending and keeping the recorded runs of the multi-machine run-in. A start
// checks the devices as the check button does, asks each counted camera for its version
// and ID, and starts the step machine afresh; the run ends at its end condition (seen after
// each handled tick) or when stopped. The last run stays readable after its end.
#pragma once
#include <functional>
#include <string>

#include "burnin/runin_run.h"

namespace burnin {

struct RunSettings {
    EndCondition end;
    results::VerdictRules rules;
    // The cameras of every link open beside the main port too (network cameras, further
    // chains), each link with a device check of its own.
    bool everyLink = false;
};

// The device check and the cameras' identities; false and `why` (one line) when no camera
// answered (on any link the run goes over). Needs the port open.
bool startRunIn(const RunSettings &settings, std::string &why);
// Goes on with the interrupted run shown (see showInterruptedRunIn): the device check must
// count the cameras it had; false and `why` otherwise.
bool resumeRunIn(std::string &why);
// Shows the newest run-in the results store holds as interrupted as the last run, to be
// resumed; false when there is none (or a run was recorded since the start).
bool showInterruptedRunIn();
bool interruptedRunInShown();
// Ends the active run with this state (Stopped by the operator, Finished at its end).
void endRunIn(results::RunState state);
// After each handled tick of the run-in timer: counts cycles, ends a run whose end has come.
void runInTickHandled(int fromStep, int toStep);

// The active run, or the last one after its end; nullptr before the first.
RunInRun *lastRunIn();
// Forgets the last run (a new window, a test).
void resetRunIn();

// Told when a run started, when a camera first failed (its address) and when a run ended.
struct RunInListener {
    std::function<void()> started;
    std::function<void(int address)> failed;
    std::function<void()> ended;
};
void setRunInListener(RunInListener listener);

// The version and camera-ID inquiries of one camera of the chain the senders are held to,
// waited for a few polls each; "" for what it does not answer.
results::Unit identifyCamera(int address);

// A quit ends the recorded runs under way (run-in, focus run-in, iris sweep) as stopped, so
// the store holds them as ended by the operator, not as interrupted. Added to the quit path
// when a run begins.
void stopRunsAtQuit();

}  // namespace burnin
