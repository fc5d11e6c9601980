// The run-in over several links at once: a simulated serial chain of three cameras on a
// pseudo-terminal and four simulated network cameras (two over UDP, two over TCP) on
// 127.0.0.1. Every camera goes through every position of a cycle and completes each move;
// the serial chain receives exactly the run-in's frames, in order.
#include <QCoreApplication>
#include <QTimer>
#include <mutex>

#include "burnin/links_runin.h"
#include "burnin/runin_positions.h"
#include "sim/net/net_driver.h"
#include "sim/pty/pty_driver.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;
using support::hex;

// The kinds of the positions one cycle of the run-in's steps sends, in order.
std::vector<int> cycleKinds() {
    std::vector<int> kinds;
    int step = burnin::runInStep(0).next;
    for (;;) {
        const burnin::RunInStep &row = burnin::runInStep(step);
        kinds.push_back(row.kind);
        if (burnin::runInCycleEnds(step, row.next)) return kinds;
        step = row.next;
    }
}

TEST(LinksRunInFrames, AreTheMultiMachineRunInsPositionFrames) {
    EXPECT_EQ(burnin::runInPositionFrame(1, 128), hex("81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF"));
    EXPECT_EQ(burnin::runInPositionFrame(3, 129), hex("83 01 06 02 12 12 0F 0D 04 0B 00 00 00 00 FF"));
    EXPECT_EQ(burnin::runInPositionFrame(2, 132), hex("82 01 06 02 12 12 00 02 0B 05 0F 0F 0A 0C FF"));
    EXPECT_TRUE(burnin::runInPositionFrame(1, 7).empty());
}

class LinksRunInTest : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // An earlier case's quit leaves Qt's event loops ending at once until the application
        // loop runs again; the exchanges wait in loops of their own.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

TEST_F(LinksRunInTest, ASerialChainAndFourNetworkCamerasRunTheCycleTogether) {
    sim::ChainConfig chain;
    chain.cameras = 3;
    sim::PtyDriver serial(chain);
    std::mutex mutex;
    std::vector<Bytes> onSerial;
    serial.setTrace([&](const sim::TraceEvent &e) {
        if (e.sent) return;
        const std::lock_guard<std::mutex> lock(mutex);
        onSerial.push_back(e.bytes);
    });
    serial.start();
    sim::ChainConfig two;
    two.cameras = 2;
    sim::NetDriver udp(two, {.kind = sim::NetKind::Udp});
    sim::NetDriver tcp(two, {.kind = sim::NetKind::Tcp});
    udp.start();
    tcp.start();

    std::vector<burnin::LinkCamera> cameras;
    for (int address = 1; address <= 3; ++address) cameras.push_back({serial.devicePath(), address});
    for (const std::string &name : udp.deviceNames()) cameras.push_back({name, 1});
    for (const std::string &name : tcp.deviceNames()) cameras.push_back({name, 1});
    burnin::LinksRunIn run(cameras);
    std::string error;
    ASSERT_TRUE(run.open(error)) << error;
    run.runCycle(2000);

    const std::vector<int> kinds = cycleKinds();
    ASSERT_EQ(run.tallies().size(), 7u);
    for (const burnin::LinkCameraTally &t : run.tallies()) {
        SCOPED_TRACE(t.camera.device + " camera " + std::to_string(t.camera.address));
        EXPECT_EQ(t.sent, static_cast<int>(kinds.size()));
        EXPECT_EQ(t.completed, t.sent);
        EXPECT_EQ(t.failed, 0) << t.lastProblem;
    }
    EXPECT_EQ(run.cycles(), 1);

    std::vector<Bytes> expected;
    for (int kind : kinds)
        for (int address = 1; address <= 3; ++address)
            expected.push_back(burnin::runInPositionFrame(address, kind));
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(onSerial, expected);
}

TEST_F(LinksRunInTest, ALinkThatCannotOpenIsNamed) {
    burnin::LinksRunIn run({{"tcp:127.0.0.1", 1}});
    std::string error;
    EXPECT_FALSE(run.open(error));
    EXPECT_EQ(error.rfind("tcp:127.0.0.1: ", 0), 0u) << error;
}

}  // namespace
