// Straight-line motion of the pan-tilt head between absolute positions.
#include "sim/engine/pan_tilt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

// Stores a move as two points and two times, from which position interpolates on demand; moveTo
// and stop first read the current position, so a new order takes over from a running move without
// a jump.
TimeMs PanTilt::moveTo(PanTiltPoint target, int panSpeed, int tiltSpeed, TimeMs nowMs) {
    from_ = position(nowMs);
    to_.pan = std::clamp(target.pan, kPanMin, kPanMax);
    to_.tilt = std::clamp(target.tilt, kTiltMin, kTiltMax);
    const double panMs = std::abs(to_.pan - from_.pan) / (panSpeed * kUnitsPerMsPerSpeedStep);
    const double tiltMs = std::abs(to_.tilt - from_.tilt) / (tiltSpeed * kUnitsPerMsPerSpeedStep);
    startMs_ = nowMs;
    // The slower axis sets the time for both: 2267 units at speed 24 take 944.6 ms, rounded up to
    // 945.
    endMs_ = nowMs + std::ceil(std::max(panMs, tiltMs));
    return endMs_ - nowMs;
}

void PanTilt::stop(TimeMs nowMs) {
    from_ = position(nowMs);
    to_ = from_;
    startMs_ = endMs_ = nowMs;
}

PanTiltPoint PanTilt::position(TimeMs nowMs) const {
    // Tested first, so a move of zero length never reaches the division below.
    if (nowMs >= endMs_) return to_;
    if (nowMs <= startMs_) return from_;
    const double share = (nowMs - startMs_) / (endMs_ - startMs_);
    return {from_.pan + static_cast<int>(std::lround((to_.pan - from_.pan) * share)),
            from_.tilt + static_cast<int>(std::lround((to_.tilt - from_.tilt) * share))};
}

}  // namespace sim
