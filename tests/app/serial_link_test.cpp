// Opening and closing the port, the message log and its file, the address LEDs.
#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::readFile;
using support::writeFile;

// Starts at -1, so a read that stores nothing cannot pass for a dimmed (1) or undimmed (0)
// control.
int attribute(int control, int attr) {
    int v = -1;
    GetCtrlAttribute(mainPanel, control, attr, v);
    return v;
}

int value(int control) {
    int v = -1;
    GetCtrlVal(mainPanel, control, v);
    return v;
}

// User and system time of the whole process, all threads included, in seconds. Only the difference
// of two calls is of use.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class SerialLink : public support::AppFixture {};

TEST_F(SerialLink, OpeningDimsThePortControls) {
    connect();
    EXPECT_EQ(attribute(MAIN_COMPORT, ATTR_DIMMED), 1);
    EXPECT_EQ(attribute(MAIN_BAUDRATE, ATTR_DIMMED), 1);
    disconnect();
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_EQ(attribute(MAIN_COMPORT, ATTR_DIMMED), 0);
    EXPECT_EQ(attribute(MAIN_BAUDRATE, ATTR_DIMMED), 0);
}

TEST_F(SerialLink, OpeningAMissingPortShowsTheErrorAndTurnsTheSwitchOff) {
    // Maps the port to a path that does not exist, so the open fails whatever hardware the machine
    // has.
    platform::mapPortToDevice(5, "/dev/quelvane-no-such-port");
    SetCtrlVal(mainPanel, MAIN_COMPORT, 5);
    operate(mainPanel, MAIN_CONNECT, 1);
    EXPECT_EQ(ConnectStatus, 0);
    // The chosen number stays in ComPort although the open failed; only ConnectStatus tells
    // whether the port is open.
    EXPECT_EQ(ComPort, 5);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], (support::Popup{"Error", "Open ComPort  Error !!\n"}));
    EXPECT_EQ(value(MAIN_CONNECT), 0);
    EXPECT_EQ(attribute(MAIN_COMPORT, ATTR_DIMMED), 0);
    EXPECT_EQ(attribute(MAIN_BAUDRATE, ATTR_DIMMED), 0);
}

TEST_F(SerialLink, SwitchingOffAClosedPortChangesNothing) {
    // A number unlike the one in use, so that any write to ComPort on this path would show.
    ComPort = 9;
    operate(mainPanel, MAIN_CONNECT, 0);
    EXPECT_EQ(ComPort, 9);
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_TRUE(popups.empty());
}

// The second opening must add to the file and not empty it. What is logged before and between the
// connections reaches only the log on the panel, which keeps all four messages.
TEST_F(SerialLink, TheLogFileHoldsWhatWasLoggedWhileOpen) {
    ShowMessage("before\n");
    connect();
    ShowMessage("first %d\n", 1);
    disconnect();
    ShowMessage("between\n");
    connect();
    ShowMessage("second\n");
    disconnect();
    EXPECT_EQ(readFile(kLogFileName), "first 1\nsecond\n");
    EXPECT_EQ(log(), "before\nfirst 1\nbetween\nsecond\n");
}

TEST_F(SerialLink, AnUnwritableLogFileStillOpensThePortAndIsSaid) {
    std::filesystem::create_directory(kLogFileName);  // fopen of a directory fails
    connect();
    // A null file pointer must not stop the logging: the next message still has to reach the
    // panel.
    EXPECT_EQ(Savefptr, nullptr);
    ShowMessage("shown\n");
    EXPECT_EQ(log(), "\nLog file DebugMessage.txt cannot be opened: Is a directory\nshown\n");
}

TEST_F(SerialLink, AMessageIsCutAt2047Characters) {
    std::string longText(3000, 'x');
    ShowMessage("%s", longText.c_str());
    EXPECT_EQ(log(), std::string(2047, 'x'));
}

TEST_F(SerialLink, RightClickClearsTheLogAndACommitDoesNot) {
    ShowMessage("some text\n");
    commit(mainPanel, MAIN_LOG);
    EXPECT_EQ(log(), "some text\n");
    rightClick(mainPanel, MAIN_LOG);
    EXPECT_EQ(log(), "");
}

TEST_F(SerialLink, SelectingAnAddressLightsItsLedOnly) {
    // Lowers the control's minimum so that address 0 can be selected; it matches no LED, and all
    // eight must go dark.
    SetCtrlAttribute(mainPanel, MAIN_DEVICE, ATTR_MIN_VALUE, 0);
    const int addresses[] = {3, 7, 1, 0};
    for (int a : addresses) {
        operate(mainPanel, MAIN_DEVICE, a);
        // The LED controls are numbered in sequence from MAIN_LED1, so address 3 lights MAIN_LED1
        // + 2. All eight are read each time, which also catches the previous address staying lit.
        for (int led = 1; led <= 8; ++led)
            EXPECT_EQ(value(MAIN_LED1 + led - 1), led == a) << "address " << a << " led " << led;
    }
}

TEST_F(SerialLink, AVanishedDeviceClosesThePortOnceAndLeavesTheProcessIdle) {
    connect();
    clearLog();
    // Closing the master end makes the terminal vanish under the open port. The application has to
    // find this out by itself while waitFor runs.
    pty().closeMaster();
    ASSERT_TRUE(waitFor([] { return ConnectStatus == 0; }, 3000));
    EXPECT_EQ(value(MAIN_CONNECT), 0);
    // The port is awaited with its settings: the controls stay dimmed meanwhile.
    EXPECT_TRUE(portAwaitingReturn());
    EXPECT_EQ(attribute(MAIN_COMPORT, ATTR_DIMMED), 1);
    EXPECT_EQ(attribute(MAIN_BAUDRATE, ATTR_DIMMED), 1);
    std::string text = log();
    EXPECT_NE(text.find("ComPort 1 lost"), std::string::npos) << text;
    // Searches again from behind the first hit; finding nothing there proves a single message.
    EXPECT_EQ(text.find("lost", text.find("lost") + 1), std::string::npos) << "logged twice";
    // With the port closed nothing spins: half a second in the event loop costs little CPU.
    double before = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    // Measures CPU time, not elapsed time: a notifier firing without pause on the dead device
    // would use close to the full 0.5 seconds, while an idle loop stays far below 0.1.
    EXPECT_LT(cpuSeconds() - before, 0.1);
    EXPECT_TRUE(popups.empty());
}

}  // namespace
