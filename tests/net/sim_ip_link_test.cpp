// The VISCA-over-IP link against quelvane-sim's network cameras on 127.0.0.1 that behave as
// the camera maker describes: replies numbered with the camera's own counter, and a message
// refused for an abnormal sequence number (0F 01), which the link answers with a reset of
// the numbers and the message once more. Every frame gets its whole answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "platform/transport.h"
#include "sim/net/net_driver.h"
#include "tests/net/test_application.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;
using support::hex;
using support::hexOf;

using nettest::ensureApplication;

struct Frame {
    const char *bytes;
    int replies;  // whole messages it is answered with
};

struct IpCamera {
    const char *name;
    bool ownSequence;
    int sequenceErrorAt;
    const char *notice;  // a line the link must give, "" for none
};

void PrintTo(const IpCamera &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const IpCamera kCameras[] = {
    {"EchoesTheNumbers",      false, 0, ""},
    {"NumbersItsOwnReplies",  true,  0, "the camera numbers its replies itself"},
    {"RefusesTheThirdNumber", false, 3, "camera answered abnormal sequence number; sequence reset, frame sent again"},
    {"Both",                  true,  2, "camera answered abnormal sequence number; sequence reset, frame sent again"},
};
const Frame kFrames[] = {
    {"81 09 04 00 FF", 1},      // power inquiry: its answer
    {"81 01 04 07 02 FF", 2},   // zoom tele: acknowledge and completion
    {"81 09 04 47 FF", 1},      // zoom position inquiry
    {"81 01 04 07 03 FF", 2},   // zoom wide
    {"81 09 04 00 FF", 1},
};
// clang-format on

class SimIpCamera : public ::testing::TestWithParam<IpCamera> {
protected:
    void SetUp() override { ensureApplication(); }

    // Reads what arrives until `messages` whole messages came (bounded); their bytes.
    Bytes takeMessages(platform::Transport &link, int messages) {
        QElapsedTimer clock;
        clock.start();
        Bytes taken;
        while (std::count(taken.begin(), taken.end(), 0xFF) < messages && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char buffer[256];
            const long n = link.read(buffer, sizeof buffer);
            if (n > 0) taken.insert(taken.end(), buffer, buffer + n);
        }
        return taken;
    }
};

TEST_P(SimIpCamera, AnswersEveryFrameWhole) {
    sim::NetConfig net;
    net.kind = sim::NetKind::Udp;
    net.ownSequence = GetParam().ownSequence;
    net.sequenceErrorAt = GetParam().sequenceErrorAt;
    sim::NetDriver driver(sim::ChainConfig{}, net);
    driver.start();
    const std::string device = driver.deviceNames().front();
    auto link = platform::makeTransport(device);
    std::vector<std::string> notices;
    link->onNotice = [&](const std::string &text) { notices.push_back(text); };
    platform::LineSettings settings;
    settings.device = device;
    ASSERT_TRUE(link->open(settings)) << link->errorText();
    for (const Frame &f : kFrames) {
        const Bytes bytes = hex(f.bytes);
        ASSERT_EQ(link->write(reinterpret_cast<const char *>(bytes.data()),
                              static_cast<long>(bytes.size()), 1000),
                  static_cast<long>(bytes.size()));
        const Bytes replies = takeMessages(*link, f.replies);
        EXPECT_EQ(std::count(replies.begin(), replies.end(), 0xFF), f.replies)
            << f.bytes << " answered " << hexOf(replies);
        EXPECT_EQ(hexOf(replies).rfind("90 ", 0), 0u) << f.bytes << " answered " << hexOf(replies);
    }
    const std::string wanted = GetParam().notice;
    const bool said = std::any_of(notices.begin(), notices.end(), [&](const std::string &n) {
        return n.find(wanted) != std::string::npos;
    });
    EXPECT_TRUE(wanted.empty() || said) << wanted;
    for (const std::string &n : notices)
        EXPECT_EQ(n.find("time-out"), std::string::npos) << n;
}

INSTANTIATE_TEST_SUITE_P(Cameras, SimIpCamera, ::testing::ValuesIn(kCameras),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
