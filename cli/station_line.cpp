#include "cli/station_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <deque>

#include "cli/line_source.h"
#include "platform/transport.h"
#include "sim/engine/chain.h"
#include "sim/pty/pty_driver.h"

namespace cli {

namespace {

constexpr int kLink = 1;
constexpr int kWriteTimeoutMs = 1000;
constexpr auto kEventsEvery = std::chrono::milliseconds(10);
constexpr long kPollBytes = 64 * 1024;

std::vector<feed::ArrivalRun> runsOf(const std::vector<platform::Arrival> &arrivals) {
    std::vector<feed::ArrivalRun> runs;
    for (const platform::Arrival &a : arrivals)
        runs.push_back({static_cast<std::size_t>(a.count), a.us});
    return runs;
}

// The steady clock; a pause runs the event loop for its length.
class WallClock final : public burnin::RunClock {
public:
    std::int64_t nowUs() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void pause(double seconds) override {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// A device, or the simulated chain served on a pseudo-terminal, in real time.
class DeviceLine final : public StationLine {
public:
    bool open(const Args &args, std::string &error) {
        if (!deviceOf(args, simulator_, device_, error)) return false;
        transport_ = noticingTransport(device_);
        transport_->onLost = [this](const std::string &why) { lost_ = why; };
        if (transport_->open(lineSettings(args, device_))) return true;
        const std::string why = transport_->errorText();
        error = openError(device_, why.empty() ? "cannot be opened" : why);
        return false;
    }
    ~DeviceLine() override {
        if (transport_) transport_->close();
        if (simulator_) simulator_->stop();
    }
    void pause(double seconds) override {
        if (!interrupted_) clock_.pause(seconds);
    }
    std::string lost() const override {
        if (transport_->isOpen()) return {};
        return lost_.empty() ? "the line closed" : lost_;
    }
    void waitFor(std::int64_t us) override {
        if (interrupted_ || !transport_->isOpen() || transport_->queued() > 0) return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (us >= 0)
            timer.start(static_cast<int>(std::max<std::int64_t>(0, us - clock_.nowUs()) / 1000));
        transport_->onReadyRead = [&loop] { loop.quit(); };
        // An interrupt's handler runs in this loop, and the line may go away meanwhile: both
        // are looked at every few milliseconds.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (interrupted_ || !transport_->isOpen()) loop.quit();
        });
        watch.start(50);
        platform::endReadRests();
        loop.exec();
        transport_->onReadyRead = nullptr;
    }

protected:
    burnin::RunClock &runClock() override { return clock_; }
    bool writeBytes(std::span<const std::uint8_t> frame, std::string &error) override {
        if (!transport_->isOpen()) {
            error = lost_.empty() ? "the line is closed" : lost_;
            return false;
        }
        transport_->flushOutput();
        const long count = static_cast<long>(frame.size());
        if (transport_->write(reinterpret_cast<const char *>(frame.data()), count,
                              kWriteTimeoutMs) == count)
            return true;
        error = transport_->errorText().empty() ? "write cut short" : transport_->errorText();
        return false;
    }
    void discardInput() override { transport_->flushInput(); }
    long readBytes(std::uint8_t *into, long size) override {
        platform::endReadRests();
        if (!transport_->isOpen()) return 0;
        return std::max(0L, transport_->read(reinterpret_cast<char *>(into), size));
    }
    // The transport stamps on the steady clock, the clock of this line's waits.
    std::vector<feed::ArrivalRun> lastArrivals() const override {
        return runsOf(transport_->lastArrivals());
    }

private:
    WallClock clock_;
    std::unique_ptr<sim::PtyDriver> simulator_;
    std::unique_ptr<platform::Transport> transport_;
    std::string lost_;
};

// The simulated chain inside this program, on a virtual clock: what the cameras send falls
// due on that clock and waits on the line until read.
class VirtualLine final : public StationLine {
public:
    explicit VirtualLine(const sim::ChainConfig &config) : chain_(config) {
        device_ = "simulated chain";
        clock_.onAdvance = [this](std::int64_t to) { deliverDue(to); };
    }
    void pause(double seconds) override {
        clock_.pause(seconds);
        handleEvents();
    }
    void waitFor(std::int64_t us) override {
        handleEvents();
        deliverDue(clock_.nowUs());  // what the cameras answer at once
        if (interrupted_ || !inbound_.empty()) return;
        const std::optional<sim::TimeMs> next = chain_.nextEventTime();
        std::int64_t to = us;
        if (next && (to < 0 || toUs(*next) < to)) to = toUs(*next);
        clock_.advanceTo(std::max(to, clock_.nowUs()));
    }

protected:
    burnin::RunClock &runClock() override { return clock_; }
    bool writeBytes(std::span<const std::uint8_t> frame, std::string &) override {
        chain_.receive(frame, static_cast<double>(clock_.nowUs()) / 1000.0);
        return true;
    }
    void discardInput() override { inbound_.clear(); }
    long readBytes(std::uint8_t *into, long size) override {
        return inbound_.take(reinterpret_cast<char *>(into), size, arrivals_);
    }
    // What the cameras sent is stamped with when it fell due on the virtual clock.
    std::vector<feed::ArrivalRun> lastArrivals() const override { return runsOf(arrivals_); }

private:
    static std::int64_t toUs(sim::TimeMs ms) {
        return static_cast<std::int64_t>(std::ceil(ms * 1000.0));
    }
    void deliverDue(std::int64_t to) {
        for (auto next = chain_.nextEventTime(); next && toUs(*next) <= to;
             next = chain_.nextEventTime()) {
            due_.clear();
            chain_.poll(*next, due_);
            for (const sim::Emission &e : due_)
                inbound_.push(reinterpret_cast<const char *>(e.bytes.data()),
                              static_cast<long>(e.bytes.size()), toUs(*next));
        }
    }
    // The interrupt's notifier, now and then: virtual waits take no wall time to speak of.
    void handleEvents() {
        const auto now = std::chrono::steady_clock::now();
        if (now - eventsAt_ < kEventsEvery) return;
        eventsAt_ = now;
        QCoreApplication::processEvents();
    }

    burnin::VirtualClock clock_;
    sim::Chain chain_;
    std::vector<sim::Emission> due_;
    platform::ArrivalQueue inbound_;
    std::vector<platform::Arrival> arrivals_;
    std::chrono::steady_clock::time_point eventsAt_{};
};

}  // namespace

bool StationLine::write(std::span<const std::uint8_t> frame, std::string &error) {
    // What the line still holds is dropped unread, as the window's run-in does; the feed
    // reads it first, so a camera's late answer is still counted.
    std::uint8_t held[4096];
    long got = 0;
    for (long n; got < static_cast<long>(sizeof held) &&
                 (n = readBytes(held + got, static_cast<long>(sizeof held) - got)) > 0;)
        got += n;
    discardInput();
    tap_.discarded(kLink, {held, static_cast<std::size_t>(got)}, clock().nowUs());
    if (!writeBytes(frame, error)) return false;
    tap_.sent(kLink, frame, clock().nowUs());
    return true;
}

void StationLine::poll() {
    // A peer that sends without pause keeps the line readable: one poll takes a bounded
    // amount, so the waits between polls still come to their ends.
    std::uint8_t bytes[256];
    long taken = 0;
    for (long n; taken < kPollBytes && (n = readBytes(bytes, sizeof bytes)) > 0; taken += n) {
        for (long k = 0; k < n; ++k)
            collectReplyByte(collector(), bytes[k]);
        const std::span<const std::uint8_t> read{bytes, static_cast<std::size_t>(n)};
        const std::vector<feed::ArrivalRun> arrivals = lastArrivals();
        if (arrivals.empty())
            tap_.received(kLink, read, clock().nowUs());
        else
            tap_.received(kLink, read, arrivals);
    }
}

std::unique_ptr<StationLine> openStationLine(const Args &args, std::string &error) {
    if (args.virtualTime) return std::make_unique<VirtualLine>(args.chain);
    auto line = std::make_unique<DeviceLine>();
    if (!line->open(args, error)) return nullptr;
    return line;
}

}  // namespace cli
