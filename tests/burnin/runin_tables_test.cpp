#include <gtest/gtest.h>

#include "burnin/runin_positions.h"

namespace {

// Follows the step machine from the start for two rounds: every step it reaches is in
// the table, sends a known position and lasts at least one tick.
TEST(RunInTables, EveryReachableStepSendsAKnownPosition) {
    int step = burnin::runInStep(0).next;
    for (int i = 0; i < 16; ++i) {
        const burnin::RunInStep &s = burnin::runInStep(step);
        ASSERT_EQ(s.step, step) << "step " << step << " is not in the table";
        EXPECT_NE(burnin::runInPosition(s.kind), nullptr) << "step " << step;
        EXPECT_GE(s.ticks, 1) << "step " << step;
        step = s.next;
    }
}

TEST(RunInTables, AnUnknownStepStartsOverAndAnUnknownKindHasNoPosition) {
    EXPECT_EQ(burnin::runInStep(17).step, 0);
    EXPECT_EQ(burnin::runInStep(17).next, 10);
    EXPECT_EQ(burnin::runInPosition(127), nullptr);
    EXPECT_EQ(burnin::runInPosition(133), nullptr);
}

}  // namespace
