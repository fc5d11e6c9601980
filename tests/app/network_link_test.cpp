// The application's link to a camera on the network: port 1 named udp:... or tcp:... on
// the command line, served by the simulator on 127.0.0.1. A panel command and an inquiry
// go out and their replies come into the log exactly as over a serial line; what the
// network has to say (a bad datagram, a lost connection) comes into the log beside them.
#include <QTimer>

#include "app/quelvane.h"
#include "app/traffic_view.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "resources/zoom_panel.h"
#include "sim/net/net_driver.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_net_camera.h"

namespace {

struct NetCase {
    const char *name;
    sim::NetKind kind;
};

void PrintTo(const NetCase &c, std::ostream *os) {
    *os << c.name;
}

class NetworkLink : public support::AppFixture, public ::testing::WithParamInterface<NetCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        sim::NetConfig net;
        net.kind = GetParam().kind;
        driver_ = std::make_unique<sim::NetDriver>(sim::ChainConfig{}, net);
        driver_->start();
        platform::mapPortToDevice(1, driver_->deviceNames().front());
    }
    void TearDown() override {
        AppFixture::TearDown();
        driver_.reset();
    }
    bool logHas(const std::string &text) {
        return waitFor([&] { return log().find(text) != std::string::npos; }, 5000);
    }
    std::unique_ptr<sim::NetDriver> driver_;
};

TEST_P(NetworkLink, PanelCommandIsAcknowledgedAndCompletedInTheLog) {
    connect();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    ASSERT_TRUE(logHas("90 51 FF")) << log();
    const std::string text = log();
    EXPECT_NE(text.find("Send : 81  01  04  07  02  FF"), std::string::npos) << text;
    EXPECT_LT(text.find("Send : 81  01  04  07  02  FF"), text.find("90 41 FF")) << text;
}

TEST_P(NetworkLink, InquiryIsAnsweredInTheLog) {
    connect();
    commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
    ASSERT_TRUE(logHas("90 50 00 00 00 00 FF")) << log();
    EXPECT_NE(log().find("Send : 81  09  04  47  FF"), std::string::npos) << log();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Links, NetworkLink, ::testing::Values(
    NetCase{"Udp", sim::NetKind::Udp},
    NetCase{"Tcp", sim::NetKind::Tcp}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

class NetworkLinkFaults : public support::AppFixture {
protected:
    // Port 1 on a simulated TCP camera that resets the connection after every message it
    // takes; an inquiry is sent.
    std::unique_ptr<sim::NetDriver> inquireOfAResettingTcpCamera() {
        sim::NetConfig net;
        net.kind = sim::NetKind::Tcp;
        net.resetEvery = 1;
        auto driver = std::make_unique<sim::NetDriver>(sim::ChainConfig{}, net);
        driver->start();
        platform::mapPortToDevice(1, driver->deviceNames().front());
        connect();
        commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
        return driver;
    }
    // Port 1 on `camera`, asked the zoom position: the reset of the sequence numbers and the
    // inquiry have reached it.
    void inquireOfAUdpCamera(support::FakeUdpCamera &camera) {
        platform::mapPortToDevice(1, camera.deviceName());
        connect();
        ASSERT_TRUE(camera.receive().has_value());  // the reset of the sequence numbers
        commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
        ASSERT_TRUE(camera.receive().has_value());  // sequence number 0
    }
    bool logHas(const std::string &text) {
        return waitFor([&] { return log().find(text) != std::string::npos; }, 5000);
    }
};

TEST_F(NetworkLinkFaults, ABadDatagramIsToldInTheLogAndTheReplyStillArrives) {
    support::FakeUdpCamera camera;
    ASSERT_NO_FATAL_FAILURE(inquireOfAUdpCamera(camera));
    camera.send(support::hex("01 11 00 09 00 00 00 00 90 50"));
    camera.send(support::hex("01 11 00 07 00 00 00 00 90 50 00 00 00 00 FF"));
    ASSERT_TRUE(
        waitFor([this] { return log().find("90 50 00 00 00 00 FF") != std::string::npos; }, 5000))
        << log();
    const std::string notice = "ComPort 1: " + camera.deviceName() +
                               ": length mismatch: the header announces 9 bytes, 2 follow: "
                               "datagram dropped";
    ASSERT_TRUE(waitFor([&] { return log().find(notice) != std::string::npos; }, 5000)) << log();
}

TEST_F(NetworkLinkFaults, AConnectionResetIsToldAndMadeAgain) {
    const auto driver = inquireOfAResettingTcpCamera();
    const std::string name = "ComPort 1: " + driver->deviceNames().front() + ": ";
    ASSERT_TRUE(
        waitFor([&] { return log().find(name + "connection lost (") != std::string::npos; }, 5000))
        << log();
    ASSERT_TRUE(waitFor(
        [&] { return log().find(name + "connection made again") != std::string::npos; }, 5000))
        << log();
    EXPECT_EQ(ConnectStatus, 1);
}

// Opening a TCP link to a camera that does not answer leaves the window working: the switch
// is on at once, a timer keeps ticking while the connection is tried, the attempt gives up
// after its time and is tried again, and a command meanwhile is refused with the reason.
TEST_F(NetworkLinkFaults, OpeningATcpLinkToASilentCameraDoesNotHoldTheWindow) {
    support::SilentTcpAddress silent;
    platform::mapPortToDevice(1, silent.deviceName());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    connect();
    EXPECT_TRUE(popups.empty());
    const int ticksAtOpen = ticks;
    const std::string name = "ComPort 1: " + silent.deviceName() + ": ";
    ASSERT_TRUE(waitFor(
        [&] {
            return log().find(name + "connection not made (no answer within 2000 ms): trying "
                                     "again in 250 ms") != std::string::npos;
        },
        5000))
        << log();
    EXPECT_GT(ticks - ticksAtOpen, 50) << "the event loop stood still while connecting";
    EXPECT_EQ(ConnectStatus, 1);
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    EXPECT_TRUE(logHas(name + "not connected yet: the connection is being made; 6 bytes not sent"))
        << log();
}

// What a link has to say comes into the traffic view as well as the log: rows of kind notice,
// of the link they came from, with the notice's text.
class NetworkNotices : public NetworkLinkFaults {
protected:
    void SetUp() override {
        NetworkLinkFaults::SetUp();
        installTrafficView(mainPanel);
    }
    void TearDown() override {
        removeTrafficView();
        NetworkLinkFaults::TearDown();
    }
    bool noticeShown(const std::string &text) {
        return waitFor(
            [&] {
                TrafficRows &rows = trafficView()->rows;
                for (std::size_t i = 0; i < rows.store.size(); ++i) {
                    const traffic::Row row = rows.store.row(i);
                    if (row.kind == feed::Kind::Notice && row.link == 1 && row.text &&
                        row.text->find(text) != std::string::npos)
                        return true;
                }
                return false;
            },
            5000);
    }
};

struct BadDatagram {
    const char *name;
    const char *bytes;   // what the camera sends back
    const char *notice;  // what the link says of it
};

void PrintTo(const BadDatagram &c, std::ostream *os) { *os << c.name; }

class NetworkBadDatagrams : public NetworkNotices,
                            public ::testing::WithParamInterface<BadDatagram> {};

TEST_P(NetworkBadDatagrams, AreTrafficRowsOfKindNotice) {
    support::FakeUdpCamera camera;
    ASSERT_NO_FATAL_FAILURE(inquireOfAUdpCamera(camera));
    camera.send(support::hex("01 11 00 07 00 00 00 00 90 50 00 00 00 00 FF"));
    camera.send(support::hex(GetParam().bytes));
    EXPECT_TRUE(noticeShown(camera.deviceName() + ": " + GetParam().notice)) << log();
    EXPECT_TRUE(logHas(GetParam().notice)) << log();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, NetworkBadDatagrams, ::testing::Values(
    BadDatagram{"WrongLength",   "01 11 00 09 00 00 00 00 90 50",
                "length mismatch: the header announces 9 bytes, 2 follow: datagram dropped"},
    BadDatagram{"UnknownType",   "07 77 00 03 00 00 00 00 90 41 FF",
                "unknown payload type 0x0777: datagram dropped"},
    BadDatagram{"Repeated",      "01 11 00 07 00 00 00 00 90 50 00 00 00 00 FF",
                "reply with repeated sequence number 0: datagram dropped"},
    BadDatagram{"OwnNumber",     "01 11 00 03 00 00 00 09 90 41 FF",
                "reply with sequence number 9, not one sent: the camera numbers its replies "
                "itself; replies are taken in the order of the messages"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(NetworkNotices, ATcpResetAndReconnectionAreTrafficRows) {
    const auto driver = inquireOfAResettingTcpCamera();
    EXPECT_TRUE(noticeShown("connection lost (")) << log();
    EXPECT_TRUE(noticeShown("connection made again")) << log();
}

}  // namespace
