// The raw-VISCA TCP link against peers played by the test: a camera that takes the
// connection and reads nothing gets no more than the system's buffer holds (each write
// that cannot go within its time-out says so, and the program keeps none of it), and a
// camera that drops each connection at once is called again with ever longer pauses, the
// pauses starting again from the first after a connection that lived; what a camera sends
// faster than it is read waits in the program only up to a limit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <regex>

#include "net/tcp_link.h"
#include "tests/net/test_application.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_net_camera.h"

namespace {

using support::Bytes;
using support::hex;

using nettest::ensureApplication;

bool waitFor(const std::function<bool()> &condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class TcpLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    bool open(const std::string &device) {
        link.onNotice = [this](const std::string &text) { notices.push_back(text); };
        platform::LineSettings settings;
        settings.device = device;
        settings.connectWaitMs = 2000;
        return link.open(settings);
    }
    // The pauses told after each connection lost or not made, in order.
    std::vector<int> pauses() const {
        static const std::regex kPause("trying again in (\\d+) ms");
        std::vector<int> found;
        std::smatch m;
        for (const std::string &n : notices)
            if (std::regex_search(n, m, kPause)) found.push_back(std::stoi(m[1]));
        return found;
    }

    std::vector<std::string> notices;
    net::TcpLink link;
};

TEST_F(TcpLinkTest, ACameraThatReadsNothingGetsNoMoreAndTheWriteSaysSo) {
    support::UnreadingTcpPeer peer;
    ASSERT_TRUE(open(peer.deviceName())) << link.errorText();
    const Bytes frame = hex("81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF");
    const auto *bytes = reinterpret_cast<const char *>(frame.data());
    const long size = static_cast<long>(frame.size());
    long went = size;
    long total = 0;
    for (int writes = 0; writes < 1'000'000 && went == size; ++writes) {
        went = link.write(bytes, size, 20);
        total += std::max(0L, went);
        ASSERT_EQ(link.waitingToSend(), 0) << "after " << writes << " writes";
    }
    EXPECT_LT(went, size) << "every write of " << total << " bytes went";
    EXPECT_LT(total, 64L << 20) << "more than the system's buffers take";
    EXPECT_EQ(link.write(bytes, size, 20), 0);
    EXPECT_EQ(link.waitingToSend(), 0);
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(
        notices.front().find("bytes within 20 ms: the rest not sent (the camera reads nothing)"),
        std::string::npos)
        << notices.front();
}

// A camera that sends faster than the program reads: no more than the limit waits in the
// program, and every byte comes once it is read.
TEST_F(TcpLinkTest, WhatTheCameraSendsWaitsUnreadUpToALimitAndNothingIsLost) {
    support::DroppingTcpPeer peer;
    peer.setHoldMs(60'000);
    ASSERT_TRUE(open(peer.deviceName())) << link.errorText();
    ASSERT_TRUE(waitFor([&] { return peer.serve() == 1; }, 5000));
    const std::vector<std::uint8_t> garbage(16 * 1024, 0x5A);
    long sent = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            sent += peer.sendToNewest(garbage);
            return link.queued() >= net::TcpLink::kHoldLimit && sent > 4 * net::TcpLink::kHoldLimit;
        },
        10000))
        << link.queued() << " of " << sent;
    EXPECT_EQ(link.queued(), net::TcpLink::kHoldLimit);
    long taken = 0;
    char buffer[4096];
    ASSERT_TRUE(waitFor(
        [&] {
            taken += std::max(0L, link.read(buffer, sizeof buffer));
            EXPECT_LE(link.queued(), net::TcpLink::kHoldLimit);
            return taken == sent;
        },
        10000))
        << taken << " of " << sent;
}

TEST_F(TcpLinkTest, ACameraThatDropsEachConnectionAtOnceIsCalledWithDoublingPauses) {
    support::DroppingTcpPeer peer;
    ASSERT_TRUE(open(peer.deviceName())) << link.errorText();
    ASSERT_TRUE(waitFor(
        [&] {
            peer.serve();
            return pauses().size() >= 4;
        },
        15000))
        << notices.size() << " notices";
    EXPECT_EQ(pauses(), (std::vector<int>{250, 500, 1000, 2000}));
    EXPECT_LE(peer.serve(), 5) << "connections taken while four were lost";
}

TEST_F(TcpLinkTest, AConnectionThatLivedStartsThePausesAgainFromTheFirst) {
    support::DroppingTcpPeer peer;
    ASSERT_TRUE(open(peer.deviceName())) << link.errorText();
    ASSERT_TRUE(waitFor(
        [&] {
            peer.serve();
            return pauses().size() >= 2;
        },
        15000));
    peer.setHoldMs(net::TcpLink::kLivedMs + 300);
    ASSERT_TRUE(waitFor(
        [&] {
            peer.serve();
            return pauses().size() >= 3;
        },
        20000));
    EXPECT_EQ(pauses(), (std::vector<int>{250, 500, 250}));
}

}  // namespace
