// A recorded run-in handed to a results recorder as it goes: begun at its start, its tallies
// handed over at most once a second of wall time (or at once when asked: a camera's first
// failure, a lost or returning port, the end), so a crash loses at most the last second.
// The window and the station program both record their runs through it.
#pragma once
#include <chrono>
#include <functional>

#include "burnin/runin_run.h"

namespace results {
class Recorder;
}

namespace burnin {

class RunHandOver {
public:
    // `recorder` is asked for the recorder only when something is handed over.
    explicit RunHandOver(std::function<results::Recorder &()> recorder)
        : recorder_(std::move(recorder)) {}

    void start(RunInRun &run);
    void resume(RunInRun &run);
    void progress(RunInRun &run, bool now = false);
    void end(RunInRun &run);

private:
    std::function<results::Recorder &()> recorder_;
    std::chrono::steady_clock::time_point handedOver_{};
};

}  // namespace burnin
