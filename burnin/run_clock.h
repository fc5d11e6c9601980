// The clock the run-in's waits ask: how long to pause between polls and what time it is on
// the run's clock. The real clock pauses with Delay and reads the steady clock; a virtual
// clock moves its own time forward at each pause, so a run against the built-in camera
// chain covers days in minutes and still writes the same frames, waits and lines.
#pragma once
#include <cstdint>
#include <functional>

namespace burnin {

class RunClock {
public:
    virtual ~RunClock() = default;
    // Microseconds on this clock; only differences mean anything.
    virtual std::int64_t nowUs() const = 0;
    // The waits' pause between polls (processes no events, as Delay does not).
    virtual void pause(double seconds) = 0;
};

// Reads the steady clock and pauses with Delay, so whatever stands in for Delay (the tests'
// pauses) is asked as before.
class RealClock final : public RunClock {
public:
    std::int64_t nowUs() const override;
    void pause(double seconds) override;
};

// Time that moves only when paused or advanced. Each step forward is told to `onAdvance`
// (the simulated chain puts on the line what falls due by then) in the order it happens.
class VirtualClock final : public RunClock {
public:
    std::int64_t nowUs() const override { return nowUs_; }
    void pause(double seconds) override;
    void advanceTo(std::int64_t us);

    std::function<void(std::int64_t toUs)> onAdvance;

private:
    std::int64_t nowUs_ = 0;
};

// The clock of the run-in's waits: a real clock unless one was set.
RunClock &runClock();
// nullptr restores the real clock. The clock set must outlive its use.
void setRunClock(RunClock *clock);

}  // namespace burnin
