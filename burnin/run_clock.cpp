/*
 * Hands out one shared clock through a pointer it does not own: while none is set, callers get a
 * real clock on the steady clock.
 */
#include "burnin/run_clock.h"

#include <chrono>

#include "platform/util.h"

namespace burnin {

namespace {

RunClock *chosen = nullptr;

}  // namespace

std::int64_t RealClock::nowUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::pause(double seconds) {
    Delay(seconds);
}

RunClock &runClock() {
    static RealClock real;
    return chosen ? *chosen : real;
}

void setRunClock(RunClock *clock) {
    chosen = clock;
}

}  // namespace burnin
