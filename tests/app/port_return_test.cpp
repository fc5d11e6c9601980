// A port whose device went away is watched and reopened with its settings when the device
// comes back, unless the operator switched the connection meanwhile. The port is reached
// through a symbolic link that is pointed at a fresh pseudo-terminal to bring it "back".
#include <filesystem>

#include "app/app.h"
#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/app/window_warning.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::PtyPair;
using support::windowWarning;

constexpr int kReturnMs = 6000;  // the watch looks once a second; generous under load
// Long enough for at least two looks of the watch, so a port that stays closed was really left
// alone.
constexpr int kNoReturnMs = 2500;

class PortReturn : public support::AppFixture {
protected:
    // Port 1 is mapped to the link and not to the terminal behind it, so the name stays the same
    // while the device changes.
    void SetUp() override {
        AppFixture::SetUp();
        link_ = std::filesystem::absolute("port1").string();
        pointLinkAt(pty().slavePath());
        platform::mapPortToDevice(1, link_);
    }

    // The new link is made beside the old one and renamed over it. Renaming replaces the name in
    // one step, so the watch never finds it missing; a leftover port1.new is removed first because
    // create_symlink would throw.
    void pointLinkAt(const std::string &device) {
        std::filesystem::remove("port1.new");
        std::filesystem::create_symlink(device, "port1.new");
        std::filesystem::rename("port1.new", link_);
    }

    // Closing the master side hangs up the terminal the program has open, much like a pulled
    // adapter; the wait lasts until the program has noticed.
    void loseThePort() {
        pty().closeMaster();
        ASSERT_TRUE(waitFor([] { return portAwaitingReturn(); }, 3000));
    }

    // A new device appears under the same name.
    PtyPair &bringBack() {
        // Kept in a member because the terminal has to stay open after this call; a pair from an
        // earlier call is closed here.
        returned_ = std::make_unique<PtyPair>();
        pointLinkAt(returned_->slavePath());
        return *returned_;
    }

    static int value(int control) {
        // Neither on nor off, so a control that could not be read does not pass for a switch that
        // is off.
        int v = -1;
        GetCtrlVal(mainPanel, control, v);
        return v;
    }

    static int dimmed(int control) {
        int v = -1;
        GetCtrlAttribute(mainPanel, control, ATTR_DIMMED, v);
        return v;
    }

    std::string link_;
    std::unique_ptr<PtyPair> returned_;
};

TEST_F(PortReturn, ALostPortIsAwaitedWithTheSwitchOffAndAWarning) {
    EXPECT_FALSE(portAwaitingReturn());
    connect();
    EXPECT_FALSE(portAwaitingReturn());
    loseThePort();
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_EQ(value(MAIN_CONNECT), 0);
    EXPECT_EQ(windowWarning("port"), "ComPort 1 lost: waiting for the device to return");
    EXPECT_NE(log().find("it is reopened when the device returns"), std::string::npos) << log();
}

TEST_F(PortReturn, AReturningDeviceIsReopenedAndCarriesTrafficAgain) {
    // Differs from the 9600 seen in the last test, so the check after the return shows that the
    // setting was kept.
    Set_BaudRate(GetPanelMenuBar(mainPanel), MENUBAR_BAUD_38400, nullptr, mainPanel);
    connect();
    loseThePort();
    PtyPair &line = bringBack();
    ASSERT_TRUE(waitFor([] { return ConnectStatus == 1; }, kReturnMs));
    EXPECT_FALSE(portAwaitingReturn());
    EXPECT_EQ(value(MAIN_CONNECT), 1);
    EXPECT_EQ(dimmed(MAIN_COMPORT), 1);
    EXPECT_EQ(dimmed(MAIN_BAUDRATE), 1);
    EXPECT_EQ(value(MAIN_BAUDRATE), 38400);
    EXPECT_EQ(windowWarning("port"), "");
    EXPECT_NE(log().find("\nComPort 1 back: port reopened\n"), std::string::npos) << log();

    commit(mainPanel, MAIN_CLEARBUF);
    // The bytes are read from the new terminal, which shows that the reopened port leads there and
    // not to the lost one.
    EXPECT_EQ(line.read(5), support::hex("81 01 00 01 FF"));
    line.write(support::hex("90 41 FF"));
    EXPECT_TRUE(waitFor([this] { return log().find("90 41 FF") != std::string::npos; }));
    EXPECT_EQ(log().find("Commend Transmit Error"), std::string::npos) << log();
    // The log file is closed before it is read; it has to hold the lines from after the loss as
    // well.
    disconnect();
    std::string file = support::readFile(kLogFileName);
    EXPECT_NE(file.find("ComPort 1 back: port reopened\n"), std::string::npos) << file;
    EXPECT_NE(file.find("90 41 FF"), std::string::npos) << file;
}

TEST_F(PortReturn, SwitchingOffWhileAwaitedEndsTheWait) {
    connect();
    loseThePort();
    operate(mainPanel, MAIN_CONNECT, 0);
    EXPECT_FALSE(portAwaitingReturn());
    EXPECT_EQ(dimmed(MAIN_COMPORT), 0);
    EXPECT_EQ(dimmed(MAIN_BAUDRATE), 0);
    EXPECT_EQ(windowWarning("port"), "");
    EXPECT_NE(log().find("\nComPort 1 is no longer awaited\n"), std::string::npos) << log();
    bringBack();
    // The device is back, but switching off was the operator's decision, so the test waits through
    // several looks and expects no reopening.
    EXPECT_FALSE(waitFor([] { return ConnectStatus == 1; }, kNoReturnMs));
    EXPECT_EQ(value(MAIN_CONNECT), 0);
}

TEST_F(PortReturn, SwitchingOnByHandWhileAwaitedOpensAtOnceOrEndsTheWait) {
    connect();
    loseThePort();
    // The link still points at the closed terminal, so the opening fails with the usual popup;
    // that failure also ends the wait, and the returning device is not picked up by itself.
    operate(mainPanel, MAIN_CONNECT, 1);  // the device is still away
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], (support::Popup{"Error", "Open ComPort  Error !!\n"}));
    EXPECT_FALSE(portAwaitingReturn());
    EXPECT_EQ(value(MAIN_CONNECT), 0);
    bringBack();
    EXPECT_FALSE(waitFor([] { return ConnectStatus == 1; }, kNoReturnMs));
    operate(mainPanel, MAIN_CONNECT, 1);  // now it is there
    EXPECT_EQ(ConnectStatus, 1);
    // Still the one popup from the failed try: the second switching on opened without an error.
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(PortReturn, QuittingEndsTheWait) {
    connect();
    loseThePort();
    MenuQuit(GetPanelMenuBar(mainPanel), MENUBAR_QUIT, nullptr, mainPanel);
    EXPECT_FALSE(portAwaitingReturn());
    bringBack();
    EXPECT_FALSE(waitFor([] { return ConnectStatus == 1; }, kNoReturnMs));
}

TEST_F(PortReturn, SettingsLoadedWhileAwaitedWaitUntilThePortIsClosed) {
    connect();
    loseThePort();
    support::writeFile("other.ini", "BaudRate = 115200\nComPort = 7\n");
    ini = 0;
    // The answer is queued beforehand for the file dialog that loading from the menu opens.
    fileAnswers.push_back({VAL_EXISTING_FILE_SELECTED, "other.ini"});
    LoadSetting(GetPanelMenuBar(mainPanel), MENUBAR_LOAD_SETTING, nullptr, mainPanel);
    // A port being awaited counts as in use: the loaded port 7 is held back, since the watch must
    // reopen port 1 with its old baud rate.
    EXPECT_EQ(value(MAIN_COMPORT), 1);
    bringBack();
    ASSERT_TRUE(waitFor([] { return ConnectStatus == 1; }, kReturnMs));
    EXPECT_EQ(ComPort, 1);
    EXPECT_EQ(value(MAIN_BAUDRATE), 9600);
    disconnect();
    // Closing the port releases the held settings, and the panel now shows both loaded values.
    EXPECT_EQ(value(MAIN_COMPORT), 7);
    EXPECT_EQ(value(MAIN_BAUDRATE), 115200);
}

}  // namespace
