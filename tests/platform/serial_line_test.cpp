// The serial line on a real pseudo-terminal: continuous traffic never closes it, a line
// that really went away is reported once, with the device's own reason, and leaves the
// process idle.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "platform/rs232.h"
#include "platform/ui.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;

constexpr int kPort = 7;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Received {
    Bytes bytes;
    int readErrors = 0;
};

// Reads as the reply receiver does: what is queued, at most 512 bytes per call.
void drain(int port, int, void *data) {
    auto *received = static_cast<Received *>(data);
    int queued = GetInQLen(port);
    if (queued <= 0) return;
    char buffer[512];
    int got = ComRd(port, buffer, std::min(queued, 512));
    if (got < 0) {
        ++received->readErrors;
        return;
    }
    received->bytes.insert(received->bytes.end(), buffer, buffer + got);
}

// Camera replies of every shape mixed with line noise, as a busy or noisy line carries.
Bytes trafficAndGarbage(size_t size, unsigned seed) {
    static const Bytes kReplies[] = {
        support::hex("90 41 FF"),          support::hex("90 51 FF"),
        support::hex("A0 41 FF A0 51 FF"), support::hex("90 50 01 02 03 04 FF"),
        support::hex("90 60 02 FF"),       support::hex("88 30 04 FF"),
    };
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size + 16);
    while (out.size() < size) {
        if (random() % 4 == 0) {
            for (unsigned n = random() % 24; n > 0; --n)
                out.push_back(static_cast<uint8_t>(random()));
            continue;
        }
        const Bytes &r = kReplies[random() % std::size(kReplies)];
        out.insert(out.end(), r.begin(), r.end());
    }
    out.resize(size);
    return out;
}

class SerialLine : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::setPortLostHandler([this](int port, const std::string &why) {
            losses.push_back(std::to_string(port) + ": " + why);
        });
    }
    void TearDown() override {
        CloseCom(kPort);
        platform::setPortLostHandler(nullptr);
        AppFixture::TearDown();
    }

    void open(const std::string &device) {
        platform::mapPortToDevice(kPort, device);
        ASSERT_EQ(OpenComConfig(kPort, "", 115200, 0, 8, 1, 1024, 1024), 0);
        InstallComCallback(kPort, LWRS_RXCHAR, 0, 13, drain, &received);
    }

    Received received;
    std::vector<std::string> losses;
};

// An hour of full-rate replies at 115200 baud is some 41 MB; here the same volume goes
// through in small random writes as fast as the line takes them, while a poller reads
// the port directly between the notifications, as the run-in does.
TEST_F(SerialLine, AnHourOfTrafficAndGarbageInSmallWritesNeverDropsTheLine) {
    constexpr size_t kHourAtLineRate = 11'520u * 3600u;
    const Bytes stream = trafficAndGarbage(kHourAtLineRate, 20261215);
    open(pty().slavePath());
    std::atomic<bool> stop{false};
    std::thread writer([this, &stream, &stop] {
        std::mt19937 random(7);
        for (size_t at = 0; at < stream.size() && !stop;) {
            size_t n = std::min<size_t>(stream.size() - at, 1 + random() % 64);
            pty().write(Bytes(stream.begin() + static_cast<long>(at),
                              stream.begin() + static_cast<long>(at + n)));
            at += n;
        }
    });
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [this] { drain(kPort, LWRS_RXCHAR, &received); });
    poller.start(1);
    bool done =
        waitFor([&] { return received.bytes.size() >= stream.size() || !losses.empty(); }, 600'000);
    stop = true;
    if (!done || !losses.empty()) pty().closeMaster();  // a writer blocked on a full line returns
    writer.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(losses.empty()) << losses.size() << " losses, first: " << losses.front();
    EXPECT_EQ(received.readErrors, 0);
    ASSERT_EQ(received.bytes.size(), stream.size());
    EXPECT_TRUE(received.bytes == stream) << "bytes out of order or changed";
    EXPECT_GE(GetInQLen(kPort), 0) << "the port was closed";
}

TEST_F(SerialLine, AHungUpLineIsReportedOnceWithinASecondAndLeavesTheProcessIdle) {
    open(pty().slavePath());
    reply(support::hex("90 41 FF"));
    ASSERT_TRUE(waitFor([this] { return received.bytes.size() == 3; }));
    QElapsedTimer clock;
    clock.start();
    pty().closeMaster();
    ASSERT_TRUE(waitFor([this] { return !losses.empty(); }, 5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(losses.front(), std::to_string(kPort) + ": device hung up");
    EXPECT_LT(GetInQLen(kPort), 0) << "the platform closes the line on a real loss";
    // Nothing spins on the closed line: half a second in the event loop costs little CPU.
    double before = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LT(cpuSeconds() - before, 0.1);
    EXPECT_EQ(losses.size(), 1u);
}

TEST_F(SerialLine, ALineOpensAgainAfterALossAndReceives) {
    open(pty().slavePath());
    pty().closeMaster();
    ASSERT_TRUE(waitFor([this] { return !losses.empty(); }, 5000));
    support::PtyPair second;
    open(second.slavePath());
    second.write(support::hex("90 51 FF"));
    ASSERT_TRUE(waitFor([this] { return received.bytes.size() == 3; }));
    EXPECT_EQ(support::hexOf(received.bytes), "90 51 FF");
    EXPECT_EQ(losses.size(), 1u);
}

// A busy line rests between reads (its notifier off), so that many small arrivals cost one
// wake-up. Bytes that arrive during a rest are still the queue's at once for a poll, and a
// wait's explicit event processing tells them to the receive callback, as on a quiet line.
TEST_F(SerialLine, BytesArrivingWhileTheLineRestsReachAPollAndTheNextEventProcessing) {
    open(pty().slavePath());
    auto queuedAtLeast = [](int n) {
        QElapsedTimer clock;
        clock.start();
        while (GetInQLen(kPort) < n && clock.elapsed() < 2000)
            std::this_thread::yield();
        return GetInQLen(kPort) >= n;
    };
    bool rested = false;
    for (int attempt = 0; attempt < 50 && !rested; ++attempt) {
        // Two reads close together start a rest.
        size_t before = received.bytes.size();
        reply(support::hex("90 41 FF"));
        ASSERT_TRUE(waitFor([&] { return received.bytes.size() == before + 3; }));
        reply(support::hex("90 51 FF"));
        ASSERT_TRUE(waitFor([&] { return received.bytes.size() == before + 6; }));
        reply(support::hex("90 50 01 02 03 04 FF"));
        ASSERT_TRUE(queuedAtLeast(7)) << "a poll sees what the line holds";
        QCoreApplication::processEvents();  // the event loop's own turn: a rest defers it
        if (received.bytes.size() == before + 13) continue;  // no rest this time
        rested = true;
        ProcessSystemEvents();
        EXPECT_EQ(received.bytes.size(), before + 13);
    }
    EXPECT_TRUE(rested) << "the line never rested between close reads";
    EXPECT_TRUE(losses.empty());
}

// Only a busy line rests: a reply on a line that has been quiet for a while is told to the
// receive callback at the event loop's next turn.
TEST_F(SerialLine, AReplyOnAQuietLineIsToldAtTheNextTurnOfTheEventLoop) {
    open(pty().slavePath());
    reply(support::hex("90 41 FF"));
    ASSERT_TRUE(waitFor([this] { return received.bytes.size() == 3; }));
    settle(400);  // quiet
    reply(support::hex("90 51 FF"));
    QElapsedTimer clock;
    clock.start();
    while (GetInQLen(kPort) < 3 && clock.elapsed() < 2000)
        std::this_thread::yield();
    ASSERT_EQ(GetInQLen(kPort), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(support::hexOf(received.bytes), "90 41 FF 90 51 FF");
}

// A receive callback that takes less than waits (the reply receiver takes at most 512 bytes
// a call) is called again for the rest, though nothing more arrives to wake the line.
TEST_F(SerialLine, ACallbackThatTakesPartOfWhatWaitsIsCalledAgainForTheRest) {
    open(pty().slavePath());
    InstallComCallback(
        kPort, LWRS_RXCHAR, 0, 13,
        [](int port, int, void *data) {
            char buffer[4];
            int got = ComRd(port, buffer, std::min(GetInQLen(port), 4));
            auto *bytes = &static_cast<Received *>(data)->bytes;
            if (got > 0) bytes->insert(bytes->end(), buffer, buffer + got);
        },
        &received);
    reply(support::hex("90 41 FF 90 51 FF A0 41 FF A0 51 FF B0 41 FF"));
    ASSERT_TRUE(waitFor([this] { return received.bytes.size() == 15; }));
    EXPECT_EQ(support::hexOf(received.bytes), "90 41 FF 90 51 FF A0 41 FF A0 51 FF B0 41 FF");
}

// Bytes are stamped when the device hands them over, not when a poll reads them: a reply
// read 150 ms after it came (the program's thread asleep meanwhile, as in a wait's pause)
// still carries the time it came, and two replies read together keep their own times.
TEST_F(SerialLine, BytesAreStampedWhenTheyArriveNotWhenTheyAreRead) {
    open(pty().slavePath());
    InstallComCallback(kPort, 0, 0, 0, nullptr, nullptr);  // read here alone
    const std::int64_t ackAt = platform::steadyUs();
    reply(support::hex("90 41 FF"));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t doneAt = platform::steadyUs();
    reply(support::hex("90 51 FF"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    char buffer[16];
    ASSERT_EQ(ComRd(kPort, buffer, sizeof buffer), 6);
    const std::vector<platform::Arrival> arrivals = platform::lastReadArrivals(kPort);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].count, 3);
    EXPECT_EQ(arrivals[1].count, 3);
    // Within a few milliseconds of the writes, far from the read 150 ms later.
    EXPECT_GE(arrivals[0].us, ackAt);
    EXPECT_LT(arrivals[0].us - ackAt, 20'000);
    EXPECT_GE(arrivals[1].us, doneAt);
    EXPECT_LT(arrivals[1].us - doneAt, 20'000);
}

}  // namespace
