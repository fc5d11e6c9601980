// The run-in over several links at once. A run's cameras are (link, address) pairs: a reply
// counts only for the camera of the link it came over, though cameras on different links
// share an address. In the window, "Every open link" runs the main port's simulated serial
// chain and the network cameras opened beside it as one recorded run.
#include <QHostAddress>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <utility>
#include <thread>

#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "app/simulation.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_positions.h"
#include "burnin/runin_run.h"
#include "feed/feed.h"
#include "feed/tap.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "resources/main_panel.h"
#include "resources/runin_panel.h"
#include "resources/zoom_panel.h"
#include "sim/net/net_driver.h"
#include "tests/burnin/recorded_fixture.h"

namespace {

using support::Bytes;
using support::hex;

std::size_t occurrences(const std::string &text, const std::string &what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Two links on one feed, as in the window: camera 1 of the main port (port 1) and camera 1
// of a network link (port 257). Only the main port's camera answers.
class RunOverTwoLinks : public ::testing::Test {
protected:
    static constexpr int kMain = 1, kNetwork = 257;

    RunOverTwoLinks()
        : run_({burnin::EndCondition::Kind::UntilStopped}, {},
               {{"/dev/ttyS0", 1, "00 20", "00 01"}, {"udp:10.0.0.7", 1, "00 20", "00 02"}}, clock_,
               kBudgetUs, {{{&feed_, &tap_, {}}, kMain, 1}, {{&feed_, &tap_, {}}, kNetwork, 1}}) {}

    // The run-in's exchange with camera 1 of `link`: the frame, the bytes that came back on
    // `repliedOn` (none when 0), and the end of the wait as the collector saw it.
    void exchange(int link, int repliedOn, burnin::WaitEnd end) {
        const int port = link == 0 ? kMain : kNetwork;
        tap_.sent(port, kFrame, clock_.nowUs());
        run_.sent(1, kFrame, link);
        clock_.advanceTo(clock_.nowUs() + 20'000);
        if (repliedOn != 0) {
            tap_.received(repliedOn, kAck, clock_.nowUs());
            tap_.received(repliedOn, kDone, clock_.nowUs());
        }
        const std::span<const std::uint8_t> collected = end == burnin::WaitEnd::Closed
                                                            ? std::span<const std::uint8_t>(kAck)
                                                            : std::span<const std::uint8_t>(kNone);
        run_.waitEnded(1, end, collected, link);
    }
    const results::Counters &counts(int camera) const {
        return run_.tallies()[static_cast<std::size_t>(camera)].counters();
    }

    static constexpr std::int64_t kBudgetUs = 10'000'000;
    static constexpr std::uint8_t kFrame[] = {0x81, 0x01, 0x06, 0x02, 0x12, 0x12, 0,   0,
                                              0,    0,    0,    0,    0,    0,    0xFF};
    static constexpr std::uint8_t kAck[] = {0x90, 0x41, 0xFF};
    static constexpr std::uint8_t kDone[] = {0x90, 0x51, 0xFF};
    static constexpr std::uint8_t kNone[] = {0x00};
    feed::Feed feed_;
    feed::Lines lines_;
    feed::Tap tap_{feed_, lines_};
    burnin::VirtualClock clock_;
    burnin::RunInRun run_;
};

TEST_F(RunOverTwoLinks, EachCameraIsJudgedOnTheRepliesOfItsOwnLink) {
    exchange(0, kMain, burnin::WaitEnd::Closed);
    // The network camera is silent; the main port's camera 1 answers meanwhile (a late
    // completion, another command's acknowledge): none of it is the network camera's.
    exchange(1, kMain, burnin::WaitEnd::TimedOut);
    run_.finish(results::RunState::Finished);

    EXPECT_EQ(counts(0).sent, 1);
    EXPECT_EQ(counts(0).ackInTime, 1);
    EXPECT_EQ(counts(0).completed, 1);  // the one sent on the other's turn is not the other's
    EXPECT_FALSE(run_.tallies()[0].failed());
    EXPECT_EQ(counts(1).sent, 1);
    EXPECT_EQ(counts(1).ackInTime, 0);
    EXPECT_EQ(counts(1).completed, 0);
    EXPECT_EQ(counts(1).timeouts, 1);
    EXPECT_TRUE(run_.tallies()[1].failed());
    ASSERT_EQ(run_.links().size(), 2u);
    EXPECT_EQ(run_.links()[1].cameras, 1);
}

TEST_F(RunOverTwoLinks, AReplyOnTheNetworkLinkCountsForItsCameraOnly) {
    exchange(1, kNetwork, burnin::WaitEnd::Closed);
    run_.finish(results::RunState::Finished);
    EXPECT_EQ(counts(1).ackInTime, 1);
    EXPECT_EQ(counts(1).completed, 1);
    EXPECT_EQ(counts(0).sent, 0);
    EXPECT_EQ(counts(0).completed, 0);
    EXPECT_EQ(counts(0).wrongAddress, 0);
}

// The window: the built-in serial chain of three on the main port (a pseudo-terminal, real
// time) and a UDP and a TCP camera of the simulator on 127.0.0.1 added as links.
class EveryOpenLink : public burnin_test::RecordedFixture {
protected:
    void SetUp() override {
        RecordedFixture::SetUp();
        std::string error;
        ASSERT_FALSE(startSimulatedChain(burnin_test::chainOf(3), error).empty()) << error;
        // Polls 2 ms apart instead of 100 ms: the cameras answer within a few ms.
        platform::setDelayHandler([](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 50));
        });
        connect();
        udp_.start();
        tcp_.start();
        for (const sim::NetDriver *driver : {&udp_, &tcp_}) {
            SetCtrlVal(mainPanel, MAIN_CONNECTION, driver->deviceNames().front().c_str());
            commit(mainPanel, MAIN_ADDLINK);
        }
        ASSERT_EQ(session().links.open.size(), 2u);
        // The panels' link stays on a network camera: the run must still send each camera's
        // frames to its own link.
        ASSERT_EQ(session().links.selected, session().links.open.back().port);
        clearLog();
    }
    void TearDown() override {
        closeExtraLinks();
        RecordedFixture::TearDown();
        stopSimulatedChain();
    }
    // The run's ticks, each once the cameras have completed the moves sent so far (as a
    // step's second of the timer lets them): a camera still moving would answer the next
    // position with "buffer full".
    void tickToTheEnd() {
        const int id = session().feed.subscribe([this](const feed::Record &r) {
            if (r.direction == visca::Direction::ToCamera && r.kind == feed::Kind::Command)
                sent_.emplace_back(r.link, Bytes(r.bytes.begin(), r.bytes.end()));
            if (r.kind == feed::Kind::Completion) ++completions_;
        });
        for (int ticks = 0; burnin::activeRun() && ticks < 200; ++ticks) {
            RunIn_Timer_CB(runIn_, RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
            waitFor([this] { return completions_ >= sent_.size(); }, 10000);
        }
        session().feed.unsubscribe(id);
    }
    // One cycle over every open link, ticked to its end; the run, nullptr when none began.
    const burnin::RunInRun *runOneCycle() {
        startCyclesOverEveryLink(1);
        EXPECT_TRUE(popups.empty()) << (popups.empty() ? "" : popups[0].text);
        if (!burnin::activeRun()) {
            ADD_FAILURE() << "no run began\n" << log();
            return nullptr;
        }
        tickToTheEnd();
        return burnin::lastRunIn();
    }
    int frames(int link, const Bytes &bytes) const {
        int count = 0;
        for (const auto &[port, sent] : sent_)
            count += port == link && sent == bytes ? 1 : 0;
        return count;
    }

    sim::ChainConfig one() {
        sim::ChainConfig c;
        c.cameras = 1;
        return c;
    }
    sim::NetDriver udp_{one(), {.kind = sim::NetKind::Udp}};
    sim::NetDriver tcp_{one(), {.kind = sim::NetKind::Tcp}};
    std::vector<std::pair<int, Bytes>> sent_;
    std::size_t completions_ = 0;
};

TEST_F(EveryOpenLink, RunsTheSerialChainAndTheNetworkCamerasAsOneRecordedRun) {
    const burnin::RunInRun *run = runOneCycle();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->info().state, results::RunState::Finished);
    ASSERT_EQ(run->tallies().size(), 5u);
    const std::vector<std::string> links{
        platform::portDevice(ComPort), platform::portDevice(ComPort), platform::portDevice(ComPort),
        udp_.deviceNames().front(), tcp_.deviceNames().front()};
    for (std::size_t i = 0; i < run->tallies().size(); ++i) {
        const results::Tally &t = run->tallies()[i];
        SCOPED_TRACE("camera " + std::to_string(t.unit().address) + " on " + t.unit().link);
        EXPECT_EQ(t.unit().link, links[i]);
        EXPECT_EQ(t.counters().sent, 7);  // the centre and the six positions of a cycle
        EXPECT_EQ(t.counters().ackInTime, 7);
        EXPECT_FALSE(t.failed());
        EXPECT_FALSE(t.unit().version.empty());  // each camera answered its version inquiry
    }
    // Each link was sent its own cameras' positions and no other: the chain its three
    // cameras' frames, each network camera camera 1's.
    const Bytes centre1 = hex("81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF");
    const Bytes centre3 = hex("83 01 06 02 12 12 00 00 00 00 00 00 00 00 FF");
    EXPECT_EQ(frames(ComPort, centre1), 1);
    EXPECT_EQ(frames(ComPort, centre3), 1);
    for (const ExtraLink &link : session().links.open) {
        EXPECT_EQ(frames(link.port, centre1), 1) << link.device;
        EXPECT_EQ(frames(link.port, centre3), 0) << link.device;
    }
    // The described lines are logged for every camera's frames, whichever link.
    EXPECT_EQ(
        occurrences(log(), "Send : 81  01  06  02  12  12  00  00  00  00  00  00  00  00  FF"), 3u)
        << log();
}

TEST_F(EveryOpenLink, ALinkWithNoCameraStopsTheStartWithItsName) {
    QUdpSocket silent;  // a camera that never answers
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const std::string device = "udp:127.0.0.1:" + std::to_string(silent.localPort());
    SetCtrlVal(mainPanel, MAIN_CONNECTION, device.c_str());
    commit(mainPanel, MAIN_ADDLINK);
    ASSERT_EQ(session().links.open.size(), 3u);
    SetCtrlVal(runIn_, RUNIN_EVERY_LINK, 1);
    press(RUNIN_START);
    EXPECT_EQ(burnin::activeRun(), nullptr);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, "No camera on link 259 (" + device +
                                  ") answered the device check; the run did not start.");
}

// A camera on VISCA over IP as its maker documents it: address fixed at 1, no Address Set,
// replies numbered by its own counter. The run's check of its link asks address 1 its
// version and counts one camera, which runs in beside the others.
TEST_F(EveryOpenLink, ACameraOnIpWithoutAddressSetIsAskedItsVersionAndRunsIn) {
    sim::NetDriver ip{one(),
                      {.kind = sim::NetKind::Udp, .ownSequence = true, .noAddressSet = true}};
    ip.start();
    SetCtrlVal(mainPanel, MAIN_CONNECTION, ip.deviceNames().front().c_str());
    commit(mainPanel, MAIN_ADDLINK);
    ASSERT_EQ(session().links.open.size(), 3u);
    const burnin::RunInRun *run = runOneCycle();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->tallies().size(), 6u);
    const results::Tally &t = run->tallies().back();
    EXPECT_EQ(t.unit().link, ip.deviceNames().front());
    EXPECT_EQ(t.unit().address, 1);
    EXPECT_EQ(t.counters().ackInTime, 7);
    EXPECT_FALSE(t.failed());
    EXPECT_NE(log().find("Device check: VISCA over IP, address 1 asked for its version"),
              std::string::npos)
        << log();
    // The serial chain is still counted by Address Set.
    EXPECT_NE(log().find("Send : 88  30  01  FF"), std::string::npos) << log();
    closeExtraLinks();
}

TEST_F(EveryOpenLink, WithoutItTheRunKeepsToTheMainPortsChain) {
    operate(runIn_, RUNIN_END, kRunInEndCycles);
    SetCtrlVal(runIn_, RUNIN_CYCLES, 1);
    press(RUNIN_START);
    ASSERT_NE(burnin::activeRun(), nullptr) << log();
    tickToTheEnd();
    const burnin::RunInRun *run = burnin::lastRunIn();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->links().size(), 1u);
    ASSERT_EQ(run->tallies().size(), 3u);
    for (const results::Tally &t : run->tallies()) {
        EXPECT_EQ(t.unit().link, platform::portDevice(ComPort));
        EXPECT_EQ(t.counters().ackInTime, 7);
    }
}

// The window's run over a chain of two whose camera 1 acknowledges after its wait has
// ended, and a TCP camera that never acknowledges: each wait reads only its own link, so the
// chain's late acknowledge is not the TCP camera's.
class EveryOpenLinkWithFaults : public burnin_test::RecordedFixture {
protected:
    // Polls 2 ms apart: a command's wait of 100 polls lasts 0.2 s.
    static constexpr double kDelayScale = 50;

    void SetUp() override {
        RecordedFixture::SetUp();
        sim::ChainConfig chain = burnin_test::chainOf(2);
        chain.faults[0].lateMs = 350;  // after camera 1's own wait, within the TCP camera's
        std::string error;
        ASSERT_FALSE(startSimulatedChain(chain, error).empty()) << error;
        platform::setDelayHandler([this](double seconds) {
            if (onDelay_) std::exchange(onDelay_, nullptr)();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / kDelayScale));
        });
        connect();
        tcp_.start();
        SetCtrlVal(mainPanel, MAIN_CONNECTION, tcp_.deviceNames().front().c_str());
        commit(mainPanel, MAIN_ADDLINK);
        ASSERT_EQ(session().links.open.size(), 1u);
        tcpPort_ = session().links.open.front().port;
        feedId_ = session().feed.subscribe([this](const feed::Record &r) {
            if (r.direction == visca::Direction::ToCamera) sent_.emplace_back(r.link, Bytes(r.bytes.begin(), r.bytes.end()));
        });
    }
    void TearDown() override {
        session().feed.unsubscribe(feedId_);
        closeExtraLinks();
        RecordedFixture::TearDown();
        stopSimulatedChain();
    }
    sim::ChainConfig silentAcks() {
        sim::ChainConfig c;
        c.faults[0].dropProbability = 1.0;
        return c;
    }
    void tick() { RunIn_Timer_CB(runIn_, RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0); }
    int framesOn(int port, const Bytes &bytes) const {
        int count = 0;
        for (const auto &[link, sent] : sent_) count += link == port && sent == bytes ? 1 : 0;
        return count;
    }

    sim::NetDriver tcp_{silentAcks(), {.kind = sim::NetKind::Tcp}};
    int tcpPort_ = 0;
    int feedId_ = 0;
    std::function<void()> onDelay_;
    std::vector<std::pair<int, Bytes>> sent_;
};

TEST_F(EveryOpenLinkWithFaults, ALateAcknowledgeOfTheChainIsNotTheNetworkCamerasAcknowledge) {
    // A network link with no Address Set answers none; the device check of a TCP camera of
    // the simulator counts its one camera.
    startCyclesOverEveryLink(1);
    ASSERT_TRUE(popups.empty()) << popups[0].text;
    ASSERT_NE(burnin::activeRun(), nullptr) << log();
    for (int ticks = 0; burnin::activeRun() && ticks < 40; ++ticks) {
        tick();
        waitFor([] { return false; }, 400);  // the late acknowledges and completions come
    }
    const burnin::RunInRun *run = burnin::lastRunIn();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->tallies().size(), 3u);
    const results::Tally &late = run->tallies()[0], &healthy = run->tallies()[1],
                         &tcp = run->tallies()[2];
    EXPECT_EQ(tcp.unit().link, tcp_.deviceNames().front());
    EXPECT_EQ(tcp.counters().sent, 7);
    EXPECT_EQ(tcp.counters().ackInTime, 0) << log();
    EXPECT_TRUE(tcp.failed());
    // Camera 1's own waits ended before its acknowledges came.
    EXPECT_NE(log().find("TimOut: Original: 90"), std::string::npos);
    EXPECT_EQ(late.counters().sent, 7);
    EXPECT_EQ(healthy.counters().ackInTime, 7);
    EXPECT_FALSE(healthy.failed());
}

TEST_F(EveryOpenLinkWithFaults, APanelFrameDuringATickGoesToTheLinkChosenForThePanels) {
    startCyclesOverEveryLink(1);
    ASSERT_NE(burnin::activeRun(), nullptr) << log();
    ASSERT_EQ(session().links.selected, tcpPort_);
    // The operator presses Zoom Tele while the tick waits for a camera of the chain.
    bool pressed = false;
    onDelay_ = [this, &pressed] {
        pressed = true;
        commit(FindPanel(PANEL_ZOOM), ZOOM_TELE);
    };
    for (int ticks = 0; !pressed && ticks < 5; ++ticks) tick();
    ASSERT_TRUE(pressed) << "no tick waited for a camera";
    const Bytes tele = hex("81 01 04 07 02 FF");
    EXPECT_EQ(framesOn(tcpPort_, tele), 1) << log();
    EXPECT_EQ(framesOn(ComPort, tele), 0) << log();
}

}  // namespace
