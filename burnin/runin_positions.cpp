// Pan-tilt absolute position, speeds 0x12 / 0x12:
//   8x 01 06 02 12 12 0Y 0Y 0Y 0Y 0Z 0Z 0Z 0Z FF   Y = pan, Z = tilt (16-bit, MSB first)
// After the start step and the move to the centre, steps 11..16 repeat without end.
#include "burnin/runin_positions.h"

namespace burnin {

namespace {

// clang-format off
constexpr RunInStep kSteps[] = {
    //step  kind     ticks next
    {0,     kNoKind, 0,    10},
    {10,    128,     5,    11},
    {11,    129,     3,    12},
    {12,    130,     2,    13},
    {13,    129,     2,    14},
    {14,    131,     3,    15},
    {15,    132,     2,    16},
    {16,    131,     2,    11},
};

constexpr RunInPosition kPositions[] = {
    //kind  pan    tilt
    {128,   0,     0},
    {129,   -693,  0},
    {130,   -693,  255},
    {131,   693,   0},
    {132,   693,   -84},
};
// clang-format on

}  // namespace

const RunInStep &runInStep(int step) {
    for (const RunInStep &s : kSteps)
        if (s.step == step) return s;
    return kSteps[0];
}

const RunInPosition *runInPosition(int kind) {
    for (const RunInPosition &p : kPositions)
        if (p.kind == kind) return &p;
    return nullptr;
}

}  // namespace burnin
