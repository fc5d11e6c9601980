#include "burnin/virtual_chain.h"

#include <cmath>

#include "app/wire.h"
#include "burnin/runin.h"
#include "platform/event_relay.h"
#include "platform/rs232.h"
#include "platform/transport.h"
#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"

namespace burnin {

namespace {

constexpr std::int64_t kTickUs = kRunInTickMs * 1000;

double toMs(std::int64_t us) {
    return static_cast<double>(us) / 1000.0;
}

std::int64_t toUs(sim::TimeMs ms) {
    return static_cast<std::int64_t>(std::ceil(ms * 1000.0));
}

void deliverTick() {
    RunIn_Timer_CB(FindPanel(PANEL_RUNIN), RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
}

}  // namespace

VirtualChain::VirtualChain(const sim::ChainConfig &config, int port)
    : chain_(std::make_unique<sim::Chain>(config)),
      line_(std::make_shared<platform::InProcessLine>()) {
    line_->onHostWrite = [this](const std::uint8_t *data, std::size_t count) {
        chain_->receive({data, count}, toMs(clock_.nowUs()));
    };
    clock_.onAdvance = [this](std::int64_t to) { deliverDue(to); };
    line_->clock = [this] { return clock_.nowUs(); };
    platform::mapPortToLine(port, line_);
    setRunClock(&clock_);
    // The replies' records carry the chain's time, so latencies are those of the chain's
    // clock alone, the same run after run.
    const std::int64_t startUs = wireTimeUs();
    setWireClock([this, startUs] { return startUs + clock_.nowUs(); });
}

VirtualChain::~VirtualChain() {
    setWireClock(nullptr);
    setRunClock(nullptr);
}

// What the cameras put on the line up to `to`; and, inside a tick, the timer's next tick
// when it falls due meanwhile.
void VirtualChain::deliverDue(std::int64_t to) {
    for (auto next = chain_->nextEventTime(); next && toUs(*next) <= to;
         next = chain_->nextEventTime()) {
        due_.clear();
        chain_->poll(*next, due_);
        for (const sim::Emission &e : due_)
            line_->deliverToHost(e.bytes.data(), e.bytes.size(), toUs(e.timeMs));
    }
    if (gu8TimerExecFlag && to >= nextTickUs_) {
        nextTickUs_ += kTickUs;
        if (nextTickUs_ <= to) nextTickUs_ = to + kTickUs;  // missed ticks are not made up
        platform::EventRelay::instance().post(deliverTick);
    }
}

void VirtualChain::runTicks(const std::function<bool()> &done, std::int64_t maxTicks) {
    if (nextTickUs_ <= clock_.nowUs()) nextTickUs_ = clock_.nowUs() + kTickUs;
    for (std::int64_t given = 0; given < maxTicks; ++given) {
        clock_.advanceTo(nextTickUs_);
        nextTickUs_ += kTickUs;
        ProcessSystemEvents();  // the receive callback for what came between ticks
        ++ticks_;
        deliverTick();
        if (done()) return;
    }
}

}  // namespace burnin
