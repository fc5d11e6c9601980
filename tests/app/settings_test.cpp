// The settings file "setup.ini": read at start, written at quit, loaded and saved from
// the menu.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/pure/settings_text.h"
#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

using support::readFile;
using support::writeFile;

struct ValueCase {
    const char *line;
    std::optional<int> value;
};

// The number must begin right after the second word: "x9600" gives nothing, while "-7x" gives -7
// because text after the digits is ignored. 2147483647 is the largest 32-bit int and still passes;
// 99999999999 does not fit and gives no value rather than a cut-off one.
TEST(SettingValue, TakesTheNumberAfterTwoWords) {
    // clang-format off
    const ValueCase cases[] = {
        {"BaudRate = 38400",      38400},
        {"ComPort = 3\n",         3},
        {"Speed : 19200",         19200},
        {"  a   b   -7x",         -7},
        {"BaudRate =",            std::nullopt},
        {"BaudRate = x9600",      std::nullopt},
        {"",                      std::nullopt},
        {"BaudRate = 99999999999", std::nullopt},
        {"a b 2147483647",        2147483647},
    };
    // clang-format on
    for (const ValueCase &c : cases) EXPECT_EQ(settingValue(c.line), c.value) << c.line;
}

// A start-up file and the panel it must lead to. The two lines are judged separately: an unknown
// rate of 4800 falls back to 9600 while port 5 is still taken, and port 70000 falls back to 1
// while 57600 is kept.
struct StartCase {
    const char *name;
    std::string file;  // empty: no file at all
    int baud;          // expected ring value
    int checkedItem;   // expected checked baud item
    int port;
};

// Keeps test output short: the file of the HugeLine case is over 10 MB, and only the name is
// printed.
void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }


class StartUpSettings : public support::AppFixture,
                        public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUpSettings, AreAppliedToThePanel) {
    const StartCase &c = GetParam();
    // An empty string leaves the file absent, so the case of a file without content has to write a
    // newline.
    if (!c.file.empty()) writeFile(kSettingsFileName, c.file);
    ini = 1;
    int bar = GetPanelMenuBar(mainPanel);
    LoadSetting(bar, 0, nullptr, mainPanel);
    // The flag is used up by the load at start, so that the next load comes from the menu.
    EXPECT_EQ(ini, 0);
    int baud = 0, port = 0;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    EXPECT_EQ(baud, c.baud);
    EXPECT_EQ(port, c.port);
    // Relies on the baud items having consecutive numbers from 9600 to 115200.
    for (int item = MENUBAR_BAUD_9600; item <= MENUBAR_BAUD_115200; ++item) {
        int checked = -1;
        GetMenuBarAttribute(bar, item, ATTR_CHECKED, checked);
        // The comparison gives 1 for the expected item and 0 for the others, so exactly one tick
        // may be set; the initial -1 matches neither.
        EXPECT_EQ(checked, item == c.checkedItem) << item;
    }
    // Even garbage or an out-of-range port must not stop the start with a message.
    EXPECT_TRUE(popups.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, StartUpSettings, ::testing::Values(
    StartCase{"Written",      "BaudRate = 38400\nComPort = 3\n", 38400, MENUBAR_BAUD_38400, 3},
    StartCase{"AnyTwoWords",  "Speed : 19200\nPort is 2\n",     19200, MENUBAR_BAUD_19200, 2},
    StartCase{"UnknownBaud",  "BaudRate = 4800\nComPort = 5\n",  9600, MENUBAR_BAUD_9600, 5},
    StartCase{"Missing",      "",                                9600, MENUBAR_BAUD_9600, 1},
    StartCase{"Empty",        "\n",                              9600, MENUBAR_BAUD_9600, 1},
    StartCase{"Garbage",      std::string("\x01\xff\0\x7f garbage\n\xfe\n", 16), 9600, MENUBAR_BAUD_9600, 1},
    StartCase{"PortOutOfRange", "BaudRate = 57600\nComPort = 70000\n", 57600, MENUBAR_BAUD_57600, 1},
    StartCase{"PortNegative", "BaudRate = 115200\nComPort = -4\n", 115200, MENUBAR_BAUD_115200, 1},
    StartCase{"HugeLine",     "BaudRate = 19200 " + std::string(10 << 20, 'x') + "\nComPort = 4\n",
                              19200, MENUBAR_BAUD_19200, 4}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

class Settings : public support::AppFixture {};

TEST_F(Settings, QuitWritesTheTwoLines) {
    SetCtrlVal(mainPanel, MAIN_COMPORT, 2);
    SetCtrlVal(mainPanel, MAIN_BAUDRATE, 9600);
    operate(mainPanel, MAIN_QUIT, 0);
    EXPECT_EQ(readFile(kSettingsFileName), "BaudRate = 9600\nComPort = 2\n");
    std::vector<std::string> files;  // no temporary file is left behind
    for (const auto &entry : std::filesystem::directory_iterator("."))
        files.push_back(entry.path().filename().string());
    // The whole listing is compared, so any second entry in the working directory fails the test.
    EXPECT_EQ(files, std::vector<std::string>{kSettingsFileName});
}

TEST_F(Settings, QuitRewritesAGarbageFileCleanly) {
    // One line of 100000 bytes with no newline and no number: the load keeps 9600 and port 1, and
    // quit must replace the content entirely, not just overwrite its beginning.
    writeFile(kSettingsFileName, std::string(100000, '\x01'));
    ini = 1;
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    MenuQuit(GetPanelMenuBar(mainPanel), MENUBAR_QUIT, nullptr, mainPanel);
    EXPECT_EQ(readFile(kSettingsFileName), "BaudRate = 9600\nComPort = 1\n");
}

TEST_F(Settings, QuitClosesAnOpenPort) {
    connect();
    MenuQuit(GetPanelMenuBar(mainPanel), MENUBAR_QUIT, nullptr, mainPanel);
    EXPECT_EQ(ConnectStatus, 0);
    // ConnectStatus is only a flag; the negative queue length shows that the port itself is
    // closed.
    EXPECT_LT(GetInQLen(ComPort), 0);
}

TEST_F(Settings, MenuLoadAlwaysAsksAndCancelChangesNothing) {
    // This file holds valid settings, so a menu load that fell back on setup.ini would show 38400
    // below.
    writeFile(kSettingsFileName, "BaudRate = 38400\nComPort = 3\n");
    ini = 0;
    // No answer is queued, which counts as the operator cancelling the file dialog.
    LoadSetting(GetPanelMenuBar(mainPanel), MENUBAR_LOAD_SETTING, nullptr, mainPanel);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, "Select a File to Load");
    EXPECT_EQ(fileRequests[0].defaultFileSpec, "*.*");
    int baud = 0;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    EXPECT_EQ(baud, 9600);
}

TEST_F(Settings, MenuLoadReadsTheChosenFile) {
    writeFile("other.ini", "BaudRate = 115200\nComPort = 7\n");
    ini = 0;
    // The chosen name differs from setup.ini, so the values can only come from the operator's
    // choice.
    fileAnswers.push_back({VAL_EXISTING_FILE_SELECTED, "other.ini"});
    LoadSetting(GetPanelMenuBar(mainPanel), MENUBAR_LOAD_SETTING, nullptr, mainPanel);
    int baud = 0, port = 0;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    EXPECT_EQ(baud, 115200);
    EXPECT_EQ(port, 7);
}

TEST_F(Settings, MenuSaveWritesTheChosenFile) {
    // Both values differ from the defaults of port 1 and 9600, so the saved file must come from
    // the controls.
    SetCtrlVal(mainPanel, MAIN_COMPORT, 4);
    SetCtrlVal(mainPanel, MAIN_BAUDRATE, 57600);
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, "saved.ini"});
    SaveSetting(GetPanelMenuBar(mainPanel), MENUBAR_SAVE_SETTING, nullptr, mainPanel);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, "Select a File to Save");
    EXPECT_EQ(fileRequests[0].defaultFileSpec, "setup.ini");
    EXPECT_EQ(readFile("saved.ini"), "BaudRate = 57600\nComPort = 4\n");
    // After the save the ComPort global agrees with the port control.
    EXPECT_EQ(ComPort, 4);
}

TEST_F(Settings, BaudRateMenuChecksOneItem) {
    int bar = GetPanelMenuBar(mainPanel);
    // One call has to change the ring and move the tick together.
    Set_BaudRate(bar, MENUBAR_BAUD_57600, nullptr, mainPanel);
    int baud = 0;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    EXPECT_EQ(baud, 57600);
    for (int item = MENUBAR_BAUD_9600; item <= MENUBAR_BAUD_115200; ++item) {
        int checked = -1;
        GetMenuBarAttribute(bar, item, ATTR_CHECKED, checked);
        EXPECT_EQ(checked, item == MENUBAR_BAUD_57600);
    }
    Set_BaudRate(bar, MENUBAR_QUIT, nullptr, mainPanel);  // not a baud item: nothing
    // Read again because baud still holds the value from before the call.
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    EXPECT_EQ(baud, 57600);
}

}  // namespace
