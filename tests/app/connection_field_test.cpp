// The connection field of the main panel: the device the port the panels use opens, when
// not the one the port number names. A network camera (served by the simulator on
// 127.0.0.1) or a serial port typed or chosen from the list; a bad name is said and nothing
// opens; the choice is kept in setup.ini beside the port number and baud rate.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "app/app.h"
#include "app/connection_field.h"
#include "app/quelvane.h"
#include "platform/choice_list.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "resources/zoom_panel.h"
#include "sim/net/net_driver.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_net_camera.h"
#include "tests/support/files.h"

namespace {

using support::hex;
using support::readFile;
using support::writeFile;

class ConnectionField : public support::AppFixture {
protected:
    void choose(const std::string &name) {
        SetCtrlVal(mainPanel, MAIN_CONNECTION, name.c_str());
        commit(mainPanel, MAIN_CONNECTION);
    }
    bool logHas(const std::string &text) {
        return waitFor([&] { return log().find(text) != std::string::npos; }, 5000);
    }
    QLineEdit *field() {
        auto *c = platform::UiRegistry::instance().control(mainPanel, MAIN_CONNECTION);
        return c ? qobject_cast<QLineEdit *>(c->widget.data()) : nullptr;
    }
};

struct NameCase {
    const char *name;
    bool good;
};

TEST_F(ConnectionField, NamesAreCheckedBeforeAnythingOpens) {
    // clang-format off
    const NameCase cases[] = {
        {"",                        true},
        {"udp:127.0.0.1",           true},
        {"udp:127.0.0.1:52381",     true},
        {"tcp:127.0.0.1:5678",      true},
        {"udp:[::1]:52381",         true},
        {"tcp:127.0.0.1",           false},  // the TCP port is required
        {"udp:127.0.0.1:70000",     false},
        {"udp:",                    false},
        {"tcp:camera:x",            false},
        {"/dev/no-such-port-here",  false},
        {"COM99 ",                  false},
        {"bad\tname",               false},
    };
    // clang-format on
    for (const NameCase &c : cases)
        EXPECT_EQ(connectionProblem(c.name).empty(), c.good) << c.name << ": "
                                                             << connectionProblem(c.name);
    EXPECT_EQ(connectionProblem(pty().slavePath()), "");  // a pseudo-terminal the system has
}

TEST_F(ConnectionField, ABadNameIsSaidAndTheSwitchStaysOff) {
    choose("tcp:127.0.0.1");
    EXPECT_TRUE(logHas("Connection tcp:127.0.0.1: ")) << log();
    operate(mainPanel, MAIN_CONNECT, 1);
    EXPECT_EQ(ConnectStatus, 0);
    int on = 1;
    GetCtrlVal(mainPanel, MAIN_CONNECT, on);
    EXPECT_EQ(on, 0);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_NE(popups[0].text.find("Connection tcp:127.0.0.1: "), std::string::npos)
        << popups[0].text;
    EXPECT_TRUE(sentQuiet().empty());  // the port number's device was not opened instead
}

struct NetCase {
    const char *name;
    sim::NetKind kind;
};

void PrintTo(const NetCase &c, std::ostream *os) { *os << c.name; }

class ConnectionFieldNetwork : public ConnectionField,
                               public ::testing::WithParamInterface<NetCase> {};

// Port 1 names the pseudo-terminal; the field names the simulator: the command goes to the
// camera on the network, its replies come into the log, and nothing goes on the serial line.
TEST_P(ConnectionFieldNetwork, TheNamedCameraGetsThePanelsCommands) {
    sim::NetConfig net;
    net.kind = GetParam().kind;
    sim::NetDriver driver(sim::ChainConfig{}, net);
    driver.start();
    choose(driver.deviceNames().front());
    EXPECT_TRUE(popups.empty());
    connect();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    ASSERT_TRUE(logHas("90 51 FF")) << log();
    EXPECT_NE(log().find("90 41 FF"), std::string::npos) << log();
    EXPECT_TRUE(sentQuiet().empty());
    int dimmed = 0;
    GetCtrlAttribute(mainPanel, MAIN_CONNECTION, ATTR_DIMMED, dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(platform::portDevice(1), driver.deviceNames().front());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Links, ConnectionFieldNetwork, ::testing::Values(
    NetCase{"Udp", sim::NetKind::Udp},
    NetCase{"Tcp", sim::NetKind::Tcp}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ConnectionField, ASerialPortTypedOpensInsteadOfThePortNumbersDevice) {
    support::PtyPair other;
    choose(other.slavePath());
    connect();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    EXPECT_EQ(other.read(6), hex("81 01 04 07 02 FF"));
    EXPECT_TRUE(sentQuiet().empty());
    disconnect();
    choose("");  // empty again: port 1's device, as always
    connect();
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    EXPECT_EQ(sent(6), hex("81 01 04 07 02 FF"));
    EXPECT_TRUE(other.readQuiet().empty());
}

TEST_F(ConnectionField, TheListShowsTheSystemsSerialPortsAndTheChoiceGoesIntoTheField) {
    QLineEdit *edit = field();
    ASSERT_NE(edit, nullptr);
    auto *button = edit->findChild<QAction *>("main.connection.choose");
    ASSERT_NE(button, nullptr);
    button->trigger();
    auto *menu = edit->findChild<QMenu *>("main.connection.choices");
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> ports = platform::systemSerialPorts();
    const QList<QAction *> items = menu->actions();
    if (ports.empty()) {
        ASSERT_EQ(items.size(), 1);
        EXPECT_FALSE(items[0]->isEnabled());
        EXPECT_EQ(items[0]->text(), "No serial port found on this computer");
        return;
    }
    ASSERT_EQ(items.size(), static_cast<int>(ports.size()));
    items.back()->trigger();
    EXPECT_EQ(connectionDevice(), ports.back());
    EXPECT_TRUE(logHas("Connection: " + ports.back())) << log();
}

TEST_F(ConnectionField, IsKeptInTheSettingsFileBesideTheTwoLines) {
    SetCtrlVal(mainPanel, MAIN_COMPORT, 2);
    choose("udp:192.0.2.7");
    ASSERT_TRUE(writeSettingsFile(kSettingsFileName));
    EXPECT_EQ(readFile(kSettingsFileName),
              "BaudRate = 9600\nComPort = 2\nConnection = udp:192.0.2.7\n");
    choose("");
    ini = 1;
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    EXPECT_EQ(connectionDevice(), "udp:192.0.2.7");
    // A file of the two lines alone empties the field: its port number names the device.
    writeFile(kSettingsFileName, "BaudRate = 9600\nComPort = 3\n");
    ini = 1;
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    EXPECT_EQ(connectionDevice(), "");
    ASSERT_TRUE(writeSettingsFile(kSettingsFileName));
    EXPECT_EQ(readFile(kSettingsFileName), "BaudRate = 9600\nComPort = 3\n");
}

}  // namespace
