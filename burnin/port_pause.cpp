/*
 * Holds a test in a loop while its port is lost, and tells it whether to carry on. Port state,
 * quit and the stop request are looked at between slices, and events are processed there so that
 * they can change.
 */
#include "burnin/port_pause.h"

#include "app/quelvane.h"
#include "burnin/run_clock.h"
#include "burnin/runin_recording.h"
#include "burnin/runin_run.h"
#include "platform/ui.h"
#include "platform/util.h"

namespace burnin {

namespace {

constexpr double kSlice = 0.1;

int pauseDepth = 0;  // pauses may nest: a run-in tick inside a paused iris test

std::function<bool()> &watch() {
    static std::function<bool()> replaced;
    return replaced;
}

bool awaitingReturn() {
    return watch() ? watch()() : portAwaitingReturn();
}

bool lost() {
    return ConnectStatus == 0 && awaitingReturn();
}

}  // namespace

bool carryOnAfterLoss(const char *what, bool (*stop)()) {
    if (!lost()) return true;
    ShowMessage("\n Port lost: %s paused until it is back \n", what);
    ++pauseDepth;
    // A recorded run's time stands while the port is away.
    if (RunInRun *run = activeRun()) {
        run->portLost(true);
        recordProgress(*run, true);
    }
    while (lost() && !platform::quitRequested() && !(stop && stop())) {
        runClock().pause(kSlice);
        ProcessSystemEvents();
    }
    // Asked for again instead of reusing the earlier pointer, since events processed during the
    // pause may have ended that run.
    if (RunInRun *run = activeRun()) {
        run->portLost(false);
        recordProgress(*run, true);
    }
    --pauseDepth;
    // Quit is tested before the port, so a quit returns false even if the port has come back.
    if (platform::quitRequested()) return false;
    if (ConnectStatus != 0) {
        ShowMessage("\n Port back: %s resumed \n", what);
        return true;
    }
    ShowMessage("\n Port not back: %s pause ended \n", what);
    return false;
}

bool pausedForLostPort() {
    return pauseDepth > 0;
}

void setPortWatch(std::function<bool()> awaitingReturn) {
    watch() = std::move(awaitingReturn);
}

}  // namespace burnin
