// The settings under an open port, and settings files that cannot be read or written.
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/app/window_warning.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::readFile;
using support::windowWarning;
using support::writeFile;

// Checks what settings do when they are loaded or saved under an open port, and how a settings
// file that cannot be read or written shows up in the log and in the main window's warning. Each
// menu call takes its file from fileAnswers, so the answer is queued before LoadSetting or
// SaveSetting is called. The results are read back from the panel controls, the ComPort global,
// the log and the files in the working directory. Values loaded under an open port wait until it
// closes, and a save made meanwhile writes the waiting values.
class SettingsUnderOpenPort : public support::AppFixture {
protected:
    // With ini at 0 LoadSetting asks for a file and gets the queued answer; with ini at 1, as the
    // tests of the start do, it goes to setup.ini instead.
    void loadFromMenu(const std::string &path) {
        ini = 0;
        fileAnswers.push_back({VAL_EXISTING_FILE_SELECTED, path});
        LoadSetting(GetPanelMenuBar(mainPanel), MENUBAR_LOAD_SETTING, nullptr, mainPanel);
    }

    void saveFromMenu(const std::string &path) {
        fileAnswers.push_back({VAL_NEW_FILE_SELECTED, path});
        SaveSetting(GetPanelMenuBar(mainPanel), MENUBAR_SAVE_SETTING, nullptr, mainPanel);
    }

    static int value(int control) {
        // No expected port or baud rate is -1, so a read that leaves v untouched fails the
        // comparison.
        int v = -1;
        GetCtrlVal(mainPanel, control, v);
        return v;
    }

    // A command goes out on the open port and its acknowledge comes back into the log.
    void expectTheLinkWorks() {
        commit(mainPanel, MAIN_CLEARBUF);
        EXPECT_EQ(sent(5), support::hex("81 01 00 01 FF"));
        // 90 is the camera at address 1 and 41 its acknowledge on socket 1.
        reply(support::hex("90 41 FF"));
        EXPECT_TRUE(waitFor([this] { return log().find("90 41 FF") != std::string::npos; }));
        EXPECT_EQ(log().find("Commend Transmit Error"), std::string::npos) << log();
        // Emptied so that a second call in the same test cannot pass on the acknowledge of the
        // first.
        clearLog();
    }
};

TEST_F(SettingsUnderOpenPort, LoadedPortAndBaudRateWaitUntilThePortIsClosed) {
    // Port 7 leads to no device, so the link can go on working after the load only if port 1 is
    // still the one in use.
    platform::mapPortToDevice(7, "/dev/quelvane-no-such-port");
    writeFile("other.ini", "BaudRate = 115200\nComPort = 7\n");
    // The port is opened before the load; the other way round the values would take effect at
    // once.
    connect();
    loadFromMenu("other.ini");
    // The controls go on showing what the open port runs with, not what the file asked for.
    EXPECT_EQ(value(MAIN_COMPORT), 1);
    EXPECT_EQ(value(MAIN_BAUDRATE), 9600);
    EXPECT_EQ(ComPort, 1);
    EXPECT_NE(log().find("\nSettings from other.ini (baud rate 115200, ComPort 7) take effect "
                         "when ComPort 1 is closed\n"),
              std::string::npos)
        << log();
    clearLog();
    expectTheLinkWorks();

    saveFromMenu("saved.ini");  // the settings the next opening will use
    // The controls still show 9600 and 1 here, so a save that read them would write the wrong
    // pair.
    EXPECT_EQ(readFile("saved.ini"), "BaudRate = 115200\nComPort = 7\n");
    EXPECT_EQ(ComPort, 1);
    expectTheLinkWorks();

    // Logged while the port is open, then looked for in the log file at the end, after the close.
    ShowMessage("last line\n");
    disconnect();
    // A negative queue length tells that the port is not open. The number is written out because
    // ComPort is 7 by now.
    EXPECT_LT(GetInQLen(1), 0) << "port 1 is still open";
    EXPECT_EQ(value(MAIN_COMPORT), 7);
    EXPECT_EQ(value(MAIN_BAUDRATE), 115200);
    EXPECT_EQ(ComPort, 7);
    // The loaded rate must reach the baud rate menu as well as the ring.
    int checked = 0;
    GetMenuBarAttribute(GetPanelMenuBar(mainPanel), MENUBAR_BAUD_115200, ATTR_CHECKED, checked);
    EXPECT_EQ(checked, 1);
    EXPECT_NE(log().find("Settings from other.ini (baud rate 115200, ComPort 7) now in effect\n"),
              std::string::npos)
        << log();
    const std::string file = readFile(kLogFileName);
    EXPECT_NE(file.find("last line\n"), std::string::npos) << file;
}

TEST_F(SettingsUnderOpenPort, ClosingClosesTheOpenedPortWhateverTheControlShows) {
    connect();
    SetCtrlVal(mainPanel, MAIN_COMPORT, 2);  // changed behind the dimmed control
    // A close that took its number from the control would go to port 2 and leave port 1 open.
    disconnect();
    EXPECT_LT(GetInQLen(1), 0) << "port 1 is still open";
    reply(support::hex("90 41 FF"));
    // Nothing may arrive, so a passing run waits out the whole limit of 300.
    EXPECT_FALSE(waitFor([this] { return log().find("90 41 FF") != std::string::npos; }, 300));
}

TEST_F(SettingsUnderOpenPort, SettingsLoadedWithThePortClosedTakeEffectAtOnce) {
    writeFile("other.ini", "BaudRate = 57600\nComPort = 4\n");
    loadFromMenu("other.ini");
    EXPECT_EQ(value(MAIN_COMPORT), 4);
    EXPECT_EQ(value(MAIN_BAUDRATE), 57600);
    // Nothing had to wait, so neither the "take effect when" line nor the "now in effect" line is
    // logged.
    EXPECT_EQ(log(), "");
}

// One way to block a path. The prepare step runs before the first save and repair before the
// second, both in the working directory; reason is the system's error text that ends the logged
// line.
struct WriteFaultCase {
    const char *name;
    const char *path;
    void (*prepare)();  // makes the path unwritable
    void (*repair)();
    const char *reason;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WriteFaultCase &c, std::ostream *os) {
    *os << c.name;
}

class SettingsFileFaults : public support::AppFixture,
                           public ::testing::WithParamInterface<WriteFaultCase> {};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, SettingsFileFaults, ::testing::Values(
    WriteFaultCase{"TargetIsADirectory", "setup.ini",
                   [] { std::filesystem::create_directory("setup.ini"); },
                   [] { std::filesystem::remove("setup.ini"); },
                   "Is a directory"},
    WriteFaultCase{"ParentIsAFile", "blocker/setup.ini",
                   [] { writeFile("blocker", "x"); },
                   [] { std::filesystem::remove("blocker"); std::filesystem::create_directory("blocker"); },
                   "Not a directory"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_P(SettingsFileFaults, AFailedSaveIsLoggedWithTheReasonAndWarnedUntilAWriteWorks) {
    const WriteFaultCase &c = GetParam();
    c.prepare();
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, c.path});
    SaveSetting(GetPanelMenuBar(mainPanel), MENUBAR_SAVE_SETTING, nullptr, mainPanel);
    // For the second case this gives "Settings file blocker/setup.ini cannot be written: Not a
    // directory".
    const std::string line =
        std::string("Settings file ") + c.path + " cannot be written: " + c.reason;
    EXPECT_EQ(log(), "\n" + line + "\n");
    EXPECT_EQ(windowWarning("settings"), line);

    c.repair();
    // The first save used up its answer, so the same path is queued again.
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, c.path});
    SaveSetting(GetPanelMenuBar(mainPanel), MENUBAR_SAVE_SETTING, nullptr, mainPanel);
    // An empty text means that the warning is no longer shown: one successful write takes it away.
    EXPECT_EQ(windowWarning("settings"), "");
    EXPECT_EQ(readFile(c.path), "BaudRate = 9600\nComPort = 1\n");
}

class SettingsFile : public support::AppFixture {};

TEST_F(SettingsFile, QuitWithAnUnwritableSetupIniTellsTheOperator) {
    // A directory of that name cannot be opened for writing, so the save at quit fails.
    std::filesystem::create_directory(kSettingsFileName);
    operate(mainPanel, MAIN_QUIT, 0);
    const std::string line = "Settings file setup.ini cannot be written: Is a directory";
    EXPECT_NE(log().find(line), std::string::npos) << log();
    // Stops the test here when there is no popup, since popups[0] would then be out of range.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0],
              (support::Popup{"Error", line + "\nThe port number and baud rate are not kept.\n"}));
}

TEST_F(SettingsFile, AnUnreadableSetupIniAtStartIsSaid) {
    std::filesystem::create_directory(kSettingsFileName);
    // Selects the load done at start, so no file answer is queued.
    ini = 1;
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    const std::string line = "Settings file setup.ini cannot be read: Is a directory";
    EXPECT_EQ(log(), "\n" + line + "\n");
    EXPECT_EQ(windowWarning("settings"), line);
}

// A file that is absent at start leaves no trace, unlike one that exists but cannot be read.
TEST_F(SettingsFile, AMissingSetupIniAtStartIsNoFault) {
    ini = 1;
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(windowWarning("settings"), "");
}

TEST_F(SettingsFile, AChosenFileThatCannotBeReadIsLogged) {
    ini = 0;
    fileAnswers.push_back({VAL_EXISTING_FILE_SELECTED, "gone.ini"});
    LoadSetting(GetPanelMenuBar(mainPanel), MENUBAR_LOAD_SETTING, nullptr, mainPanel);
    // The same absence is reported when the operator picked the file by name.
    EXPECT_EQ(log(), "\nSettings file gone.ini cannot be read: No such file or directory\n");
    int port = 0;
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    // A failed load leaves the port control as it was.
    EXPECT_EQ(port, 1);
}

}  // namespace
