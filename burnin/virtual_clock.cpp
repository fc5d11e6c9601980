// The virtual clock apart from the real one, so that programs without the platform's Delay
// (the station program) run on it too.
#include "burnin/run_clock.h"

namespace burnin {

void VirtualClock::pause(double seconds) {
    if (seconds <= 0) return;
    advanceTo(nowUs_ + static_cast<std::int64_t>(seconds * 1e6 + 0.5));
}

void VirtualClock::advanceTo(std::int64_t us) {
    if (us <= nowUs_) return;
    if (onAdvance) onAdvance(us);
    nowUs_ = us;
}

}  // namespace burnin
