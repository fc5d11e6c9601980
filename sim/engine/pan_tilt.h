// Pan-tilt head of one camera: where it is and where it is heading, in position units
// (signed 16-bit as sent in 8x 01 06 02 VV WW 0Y0Y0Y0Y 0Z0Z0Z0Z FF).
#pragma once

#include "sim/engine/chain_config.h"

namespace sim {

inline constexpr int kPanMin = -2267;  // F725
inline constexpr int kPanMax = 2267;   // 08DB
inline constexpr int kTiltMin = -400;  // FE70
inline constexpr int kTiltMax = 1200;  // 04B0
inline constexpr int kPanSpeedMax = 0x18;
inline constexpr int kTiltSpeedMax = 0x14;
// Position units travelled per millisecond for each step of speed.
inline constexpr double kUnitsPerMsPerSpeedStep = 0.1;

struct PanTiltPoint {
    int pan = 0;
    int tilt = 0;
};

class PanTilt {
public:
    // Starts a move at these speeds; returns how long it takes.
    TimeMs moveTo(PanTiltPoint target, int panSpeed, int tiltSpeed, TimeMs nowMs);
    // Stops where the head is now.
    void stop(TimeMs nowMs);
    PanTiltPoint position(TimeMs nowMs) const;
    bool moving(TimeMs nowMs) const { return nowMs < endMs_; }

private:
    PanTiltPoint from_;
    PanTiltPoint to_;
    TimeMs startMs_ = 0;
    TimeMs endMs_ = 0;
};

}  // namespace sim
