// A command run against the simulated camera chain in virtual time: the run's writes go
// into the chain, the chain's replies come back through a framer and the decoder, and the
// clock jumps to whatever falls due next. Nothing sleeps, so a run of many steps with
// long waits takes microseconds.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "sim/engine/chain.h"
#include "station/command_run.h"
#include "visca/decoder.h"
#include "visca/framer.h"

namespace projects::testing {

class VirtualClock : public station::RunClock {
public:
    std::int64_t nowUs() override { return nowUs_; }
    void set(std::int64_t us) { nowUs_ = std::max(nowUs_, us); }
    double ms() const { return static_cast<double>(nowUs_) / 1000.0; }

private:
    std::int64_t nowUs_ = 0;
};

class SimLine : public station::RunLine {
public:
    SimLine(sim::Chain &chain, VirtualClock &clock) : chain_(chain), clock_(clock) {}
    bool write(std::span<const std::uint8_t> message, std::string &error) override {
        if (broken) {
            error = "the line is gone";
            return false;
        }
        chain_.receive(message, clock_.ms());
        ++writes;
        return true;
    }
    bool broken = false;
    int writes = 0;

private:
    sim::Chain &chain_;
    VirtualClock &clock_;
};

class SimRun {
public:
    explicit SimRun(const sim::ChainConfig &config) : chain(config), line(chain, clock) {}

    // Runs until the run is over, or `stopAtUs` of virtual time passed (then stops it).
    void runToEnd(std::int64_t stopAtUs = std::numeric_limits<std::int64_t>::max()) {
        std::vector<sim::Emission> out;
        for (int guard = 0; run.active() && guard < 10'000'000; ++guard) {
            out.clear();
            chain.poll(clock.ms(), out);
            for (const sim::Emission &e : out)
                framer.feed(e.bytes, [&](const visca::Message &m) { hear(m); });
            run.poll();
            if (!run.active()) break;
            std::int64_t next = run.nextWakeUs();
            if (auto due = chain.nextEventTime())
                next = next < 0 ? usOf(*due) : std::min(next, usOf(*due));
            if (next < 0 || next >= stopAtUs) {
                clock.set(stopAtUs);
                run.stop();
                break;
            }
            clock.set(next);
        }
    }

    VirtualClock clock;
    sim::Chain chain;
    SimLine line;
    station::CommandRun run{clock, line};

private:
    static std::int64_t usOf(sim::TimeMs ms) {
        return static_cast<std::int64_t>(ms * 1000.0 + 0.999);
    }
    void hear(const visca::Message &m) {
        decoder.decode(1, visca::Direction::FromCamera, m, decoded);
        run.heard(m.bytes, decoded.text);
    }

    visca::Framer framer;
    visca::Decoder decoder;
    visca::Decoded decoded;
};

}  // namespace projects::testing
