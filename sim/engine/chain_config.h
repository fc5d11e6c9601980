// Settings of a simulated camera chain: how many cameras, how fast they answer and which
// faults each one shows. Times are milliseconds of the chain's own clock.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

using TimeMs = double;

inline constexpr int kMaxCameras = 7;

// Misbehaviour of one camera, for exercising the controller's error handling.
struct CameraFault {
    bool silent = false;           // the camera never answers anything
    TimeMs lateMs = 0;             // acknowledges (and so completions) come this much later
    double dropProbability = 0.0;  // chance that an acknowledge is never sent
    int wrongAddress = 0;          // 1..7: replies carry this address's header instead
    bool garbage = false;          // a few stray bytes go out before every reply
    bool split = false;            // every reply goes out one byte per write
};

struct ChainConfig {
    int cameras = 1;           // 1..kMaxCameras, addresses 1..cameras
    TimeMs ackDelayMs = 5;     // from a command's terminator to its acknowledge
    TimeMs completionMs = 50;  // from acknowledge to completion of a fixed-time action
    TimeMs splitGapMs = 1;     // gap between the single bytes of a split reply
    std::uint32_t seed = 1;    // seeds the per-camera random faults
    std::array<CameraFault, kMaxCameras> faults{};  // faults[address - 1]
};

}  // namespace sim
