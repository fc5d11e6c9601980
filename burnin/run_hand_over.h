// A recorded run handed to a results recorder as it goes: begun at its start, its tallies
// handed over once a second of the run's clock (or at once when asked: a camera's first
// failure, a lost or returning port, the end), so a crash loses at most the last second. The
// run-in's waits hand over too, between their polls, so a long wait loses nothing either.
// A run in virtual time, whose clock runs far ahead of the wall clock, is handed over once a
// second of wall time and at least once a minute of its own clock: its records are the same
// whatever the machine's speed, and its minutes reach the recorder before the tallies let
// them go. The window and the station program both record their runs through it.
#pragma once
#include <chrono>
#include <cstdint>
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
    // Hands over when it is due (or `now`); cheap when it is not.
    void progress(RunInRun &run, bool now = false);
    void end(RunInRun &run);

private:
    void handedOver(const RunInRun &run);

    std::function<results::Recorder &()> recorder_;
    std::chrono::steady_clock::time_point handedOverAt_{};
    std::int64_t handedOverUs_ = 0;  // the run's clock at the last hand-over
};

}  // namespace burnin
