// The fixture of the recorded run-in's tests: the application with the run-in timer held,
// the run-in's state reset, and the built-in camera chain in virtual time on port 1, whose
// clock gives the ticks.
#pragma once
#include <memory>

#include "burnin/virtual_chain.h"
#include "tests/support/app_fixture.h"

namespace burnin_test {

class RecordedFixture : public support::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The chain on port 1, and the port opened on it.
    void startChain(const sim::ChainConfig &config);
    // The operator presses a button of the run-in panel; the ticks then come from the chain.
    void press(int control);
    // Start run pressed for `cycles` cycles over every open link (the port's chain and the
    // links opened beside it).
    void startCyclesOverEveryLink(int cycles);
    // Ticks until the run has ended (or `maxTicks`).
    void runToTheEnd(std::int64_t maxTicks = 100000);

    int runIn_ = 0;
    std::unique_ptr<burnin::VirtualChain> chain_;
};

sim::ChainConfig chainOf(int cameras);

}  // namespace burnin_test
