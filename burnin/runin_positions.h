// The run-in's step machine and the pan-tilt positions its steps send.
#pragma once
#include <cstdint>

namespace burnin {

constexpr int kNoKind = 0;

struct RunInStep {
    int step;
    int kind;   // position kind sent on the step's first tick; kNoKind: none
    int ticks;  // handled ticks the step lasts
    int next;
};

struct RunInPosition {
    int kind;
    int16_t pan;
    int16_t tilt;
};

// The row of a step; the start step's row for a step the machine does not know.
const RunInStep &runInStep(int step);
// The position of a kind, or nullptr.
const RunInPosition *runInPosition(int kind);
// Whether moving from step `from` to step `to` completes a cycle (the machine goes back).
constexpr bool runInCycleEnds(int from, int to) {
    return to < from;
}

}  // namespace burnin
