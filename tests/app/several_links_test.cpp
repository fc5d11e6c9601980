// Several links at once: the main port's serial chain (a pseudo-terminal) and cameras on the
// network beside it, each a link of its own. The camera link ring lists them all; the panels'
// commands go to the chosen camera's link alone, and the traffic view tells each record's link.
#include <set>

#include "app/app.h"
#include "app/connection_field.h"
#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "app/traffic_view.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"
#include "resources/zoom_panel.h"
#include "sim/net/net_driver.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_net_camera.h"

namespace {

using support::Bytes;
using support::hex;

struct Seen {
    int link;
    visca::Direction direction;
    Bytes bytes;
};

class SeveralLinks : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        feedId_ = session().feed.subscribe([this](const feed::Record &r) {
            seen_.push_back({r.link, r.direction, Bytes(r.bytes.begin(), r.bytes.end())});
        });
    }
    void TearDown() override {
        session().feed.unsubscribe(feedId_);
        AppFixture::TearDown();
    }
    void addLink(const std::string &device) {
        SetCtrlVal(mainPanel, MAIN_CONNECTION, device.c_str());
        commit(mainPanel, MAIN_ADDLINK);
    }
    void chooseLink(int port) { operate(mainPanel, MAIN_LINK, port); }
    bool recorded(int link, visca::Direction direction, const Bytes &bytes) const {
        for (const Seen &s : seen_)
            if (s.link == link && s.direction == direction && s.bytes == bytes) return true;
        return false;
    }
    bool seen(int link, visca::Direction direction, const Bytes &bytes) {
        return waitFor([&] { return recorded(link, direction, bytes); }, 5000);
    }
    int feedId_ = 0;
    std::vector<Seen> seen_;
};

constexpr auto kTo = visca::Direction::ToCamera;
constexpr auto kFrom = visca::Direction::FromCamera;

// A datagram's VISCA message: what follows the 8-byte header.
Bytes payloadOf(const Bytes &datagram) {
    return datagram.size() > 8 ? Bytes(datagram.begin() + 8, datagram.end()) : Bytes{};
}

TEST_F(SeveralLinks, EachCommandGoesToTheChosenCamerasLinkOnly) {
    support::FakeUdpCamera camera;
    connect();  // port 1: the pseudo-terminal's chain
    addLink(camera.deviceName());
    ASSERT_TRUE(popups.empty()) << popups[0].text;
    ASSERT_TRUE(camera.receive().has_value());  // the reset of its sequence numbers
    const int network = LinkBook::kFirstPort;
    int chosen = -1;
    GetCtrlVal(mainPanel, MAIN_LINK, chosen);
    EXPECT_EQ(chosen, network);  // a link added is the one the panels use

    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    const auto datagram = camera.receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(payloadOf(*datagram), hex("81 01 04 07 02 FF"));
    EXPECT_TRUE(sentQuiet().empty());

    chooseLink(LinkBook::kMain);
    commit(panel(PANEL_ZOOM), ZOOM_WIDE);
    EXPECT_EQ(sent(6), hex("81 01 04 07 03 FF"));
    // What the camera gets now is at most the first command once more (it never answered).
    while (const auto again = camera.receive(500))
        EXPECT_EQ(payloadOf(*again), hex("81 01 04 07 02 FF"));

    EXPECT_TRUE(seen(network, kTo, hex("81 01 04 07 02 FF")));
    EXPECT_TRUE(seen(1, kTo, hex("81 01 04 07 03 FF")));
    EXPECT_FALSE(recorded(1, kTo, hex("81 01 04 07 02 FF")));
}

// A serial chain and two simulated network cameras (UDP and TCP) open at once: an inquiry to
// each camera is answered on its own link, and the traffic view names the link of each row.
TEST_F(SeveralLinks, InquiriesOnEveryLinkAreAnsweredAndTheTrafficViewNamesTheLink) {
    sim::NetDriver udp(sim::ChainConfig{}, {.kind = sim::NetKind::Udp});
    sim::NetDriver tcp(sim::ChainConfig{}, {.kind = sim::NetKind::Tcp});
    udp.start();
    tcp.start();
    installTrafficView(mainPanel);
    connect();
    addLink(udp.deviceNames().front());
    addLink(tcp.deviceNames().front());
    ASSERT_TRUE(popups.empty()) << popups[0].text;
    const Bytes answer = hex("90 50 00 00 00 00 FF");
    for (int link : {LinkBook::kFirstPort, LinkBook::kFirstPort + 1}) {
        chooseLink(link);
        commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
        EXPECT_TRUE(seen(link, kFrom, answer)) << link;
    }
    chooseLink(LinkBook::kMain);
    commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
    EXPECT_EQ(sent(5), hex("81 09 04 47 FF"));
    reply(answer);
    EXPECT_TRUE(seen(1, kFrom, answer));

    TrafficRows &rows = trafficView()->rows;
    std::vector<std::string> cells;
    std::set<std::string> linksShown;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        rows.rowCells(row, cells);
        linksShown.insert(cells[2]);
    }
    EXPECT_EQ(linksShown, (std::set<std::string>{"port 1", udp.deviceNames().front(),
                                                 tcp.deviceNames().front()}));
    removeTrafficView();
}

TEST_F(SeveralLinks, ABadOrRepeatedLinkIsRefusedWithTheReason) {
    support::FakeUdpCamera camera;
    addLink("tcp:127.0.0.1");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].text.find("Link tcp:127.0.0.1 not added: "), std::string::npos)
        << popups[0].text;
    addLink(camera.deviceName());
    addLink(camera.deviceName());
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NE(popups[1].text.find("already open as link 257"), std::string::npos)
        << popups[1].text;
    EXPECT_EQ(session().links.open.size(), 1u);
}

// The chosen link closed (here: at quit) leaves the panels on the main port, which is
// closed: a command then asks for the port to be connected, as always.
TEST_F(SeveralLinks, WithTheChosenLinkGoneCommandsNeedTheMainPort) {
    support::FakeUdpCamera camera;
    addLink(camera.deviceName());
    closeExtraLinks();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, kPortNotConnectText);
    int chosen = -1;
    GetCtrlVal(mainPanel, MAIN_LINK, chosen);
    EXPECT_EQ(chosen, LinkBook::kMain);
}

// The run-in of the port's chain reads its replies from the port: its device check goes
// there even with a network camera chosen for the panels.
TEST_F(SeveralLinks, TheRunInsDeviceCheckGoesToThePortsChain) {
    support::FakeUdpCamera camera;
    connect();
    addLink(camera.deviceName());
    ASSERT_TRUE(camera.receive().has_value());  // the reset of its sequence numbers
    commit(panel(PANEL_RUNIN), RUNIN_CHECK);
    EXPECT_EQ(sent(4), hex("88 30 01 FF"));
    EXPECT_FALSE(camera.receive(300).has_value());
    int chosen = -1;
    GetCtrlVal(mainPanel, MAIN_LINK, chosen);
    EXPECT_EQ(chosen, LinkBook::kFirstPort);
}

}  // namespace
