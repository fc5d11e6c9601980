// Where setup.ini and DebugMessage.txt live: the working directory as always, or the
// per-user folders when the desktop entry asks for them or the working directory is no
// place for them.
#include "app/file_places.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "app/command_line.h"
#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using support::readFile;
using support::writeFile;

// An empty folders means the files stay in the working directory; otherwise the pair holds the
// config folder first and the state folder second.
struct PlaceCase {
    const char *what;
    PlaceFacts facts;
    std::optional<std::pair<std::string, std::string>> folders;  // empty: working directory
};

// Fills the facts by position, and the order differs from the parameters: home comes before the
// two XDG folders. All three are strings, so a swap would still compile. The defaults describe a
// user with a home folder and no XDG folders, which leaves most rows to state only the working
// directory and three flags.
PlaceFacts facts(const char *wd, bool hasSettings, bool writable, bool asked,
                 const char *config = "", const char *state = "", const char *home = "/home/u") {
    return PlaceFacts{wd, hasSettings, writable, asked, home, config, state};
}

// What home /home/u gives when neither XDG folder counts: settings under .config, the log under
// .local/state.
const std::pair<std::string, std::string> kDefaultFolders{"/home/u/.config/quelvane",
                                                          "/home/u/.local/state/quelvane"};

// The rows show which fact wins. A setup.ini in the working directory beats everything, even the
// desktop entry. Without it, the user folders are chosen when they are asked for, or when the
// start is in the home folder, the root folder or a folder that cannot be written. A relative XDG
// value such as "cfg" counts as unset, so the folders under home are used; with no home either,
// nothing is left but the working directory.
TEST(FilePlaces, TheChoiceFollowsTheWorkingDirectoryAndTheDesktopEntry) {
    // clang-format off
    const PlaceCase cases[] = {
        {"plain start in a work folder",     facts("/work/x", false, true,  false), std::nullopt},
        {"setup.ini here, plain start",       facts("/work/x", true,  true,  false), std::nullopt},
        {"setup.ini here wins over --xdg",    facts("/work/x", true,  true,  true),  std::nullopt},
        {"setup.ini in the home folder",      facts("/home/u", true,  true,  true),  std::nullopt},
        {"desktop entry",                     facts("/home/u", false, true,  true),  kDefaultFolders},
        {"desktop entry from a work folder",  facts("/work/x", false, true,  true),  kDefaultFolders},
        {"plain start in the home folder",    facts("/home/u", false, true,  false), kDefaultFolders},
        {"plain start in the root folder",    facts("/",       false, true,  false), kDefaultFolders},
        {"plain start in a read-only folder", facts("/usr",    false, false, false), kDefaultFolders},
        {"XDG folders set",                   facts("/work/x", false, true,  true, "/cfg", "/st"),
                                              std::pair<std::string, std::string>{"/cfg/quelvane", "/st/quelvane"}},
        {"relative XDG folders are ignored",  facts("/work/x", false, true,  true, "cfg", "st"),
                                              kDefaultFolders},
        {"no home and no XDG folders",        facts("/work/x", false, true,  true, "", "", ""),
                                              std::nullopt},
    };
    // clang-format on
    for (const PlaceCase &c : cases) {
        const FilePlaces places = chooseFilePlaces(c.facts);
        EXPECT_EQ(places.inWorkingDir, !c.folders) << c.what;
        // The folder names are checked only where a row expects some; reading the empty optional
        // would be undefined.
        if (!c.folders) continue;
        EXPECT_EQ(places.configDir, c.folders->first) << c.what;
        EXPECT_EQ(places.stateDir, c.folders->second) << c.what;
    }
}

// The application with HOME and the XDG folders pointed into the test's own folder.
class UserFolders : public support::AppFixture {
protected:
    // The base fixture goes first because workDir_, under which the home folder is made, comes
    // from it. The real environment is saved before anything is changed, so that TearDown can put
    // it back.
    void SetUp() override {
        support::AppFixture::SetUp();
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            const char *value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, because
            // the two are restored differently.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        home_ = workDir_ + "/home";
        fs::create_directory(home_);
        setenv("HOME", home_.c_str(), 1);
        // XDG folders set in the tester's own session would win over HOME and lead the files out
        // of the test folder.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
        configDir_ = home_ + "/.config/quelvane";
        stateDir_ = home_ + "/.local/state/quelvane";
    }
    // Undoes SetUp: the chosen places are reset and the variables restored before the base fixture
    // ends, so that the next test starts from the real environment.
    void TearDown() override {
        resetFilePlaces();
        // The same order as in SetUp, since the saved values are matched to the names by index
        // alone.
        const char *names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(names[i], saved_[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        support::AppFixture::TearDown();
    }

    std::vector<std::optional<std::string>> saved_;
    std::string home_, configDir_, stateDir_;
};

TEST_F(UserFolders, TheDesktopStartMakesTheFoldersAndUsesThem) {
    useFilePlaces(true);
    EXPECT_TRUE(fs::is_directory(configDir_));
    EXPECT_TRUE(fs::is_directory(stateDir_));
    EXPECT_EQ(appFilePath(kSettingsFileName), configDir_ + "/setup.ini");
    EXPECT_EQ(appFilePath(kLogFileName), stateDir_ + "/DebugMessage.txt");
}

TEST_F(UserFolders, XdgVariablesChooseTheFolders) {
    // Both variables are set before useFilePlaces, which makes the choice; unlike the defaults,
    // these folders lie outside home_.
    setenv("XDG_CONFIG_HOME", (workDir_ + "/cfg").c_str(), 1);
    setenv("XDG_STATE_HOME", (workDir_ + "/st").c_str(), 1);
    useFilePlaces(true);
    EXPECT_EQ(appFilePath(kSettingsFileName), workDir_ + "/cfg/quelvane/setup.ini");
    EXPECT_EQ(appFilePath(kLogFileName), workDir_ + "/st/quelvane/DebugMessage.txt");
}

TEST_F(UserFolders, ASetupIniInTheWorkingDirectoryKeepsBothFilesThere) {
    // The relative name puts the file into the working directory, where it outweighs the desktop
    // start asked for in the next line. The paths then stay bare file names, and no user folder is
    // made.
    writeFile(kSettingsFileName, "BaudRate = 38400\nComPort = 3\n");
    useFilePlaces(true);
    EXPECT_EQ(appFilePath(kSettingsFileName), "setup.ini");
    EXPECT_EQ(appFilePath(kLogFileName), "DebugMessage.txt");
    EXPECT_FALSE(fs::exists(configDir_));
}

TEST_F(UserFolders, APlainStartInAWorkFolderKeepsTodaysPlaces) {
    useFilePlaces(false);
    EXPECT_EQ(appFilePath(kSettingsFileName), "setup.ini");
    EXPECT_EQ(appFilePath(kLogFileName), "DebugMessage.txt");
    EXPECT_FALSE(fs::exists(home_ + "/.config"));
    // Not even an empty folder may be left in the home of someone who starts the program in a work
    // folder.
    EXPECT_TRUE(fs::is_empty(workDir_ + "/home"));
}

TEST_F(UserFolders, APlainStartInTheHomeFolderUsesTheUserFolders) {
    // With the working directory equal to HOME, a plain start is treated like the desktop entry.
    fs::current_path(home_);
    useFilePlaces(false);
    EXPECT_EQ(appFilePath(kSettingsFileName), configDir_ + "/setup.ini");
}

TEST_F(UserFolders, FoldersThatCannotBeMadeLeaveTheFilesInTheWorkingDirectory) {
    // A plain file stands where the config folder's parent should be, so making "blocker/quelvane"
    // must fail.
    writeFile(workDir_ + "/blocker", "a file where a folder should go");
    setenv("XDG_CONFIG_HOME", (workDir_ + "/blocker").c_str(), 1);
    useFilePlaces(true);
    // One folder that cannot be made is enough: both files stay in the working directory, although
    // nothing blocks the state folder.
    EXPECT_TRUE(filePlaces().inWorkingDir);
    EXPECT_EQ(appFilePath(kSettingsFileName), "setup.ini");
}

TEST_F(UserFolders, SettingsAndLogGoToTheirFolders) {
    useFilePlaces(true);
    // Written after useFilePlaces, because that call makes the folder the file goes into.
    writeFile(configDir_ + "/setup.ini", "BaudRate = 38400\nComPort = 3\n");
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    int port = 0;
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    EXPECT_EQ(port, 3);

    // Moves away from the loaded port 3, so that the file saved at quitting can be told from the
    // one read at the start.
    SetCtrlVal(mainPanel, MAIN_COMPORT, 1);
    connect();
    ShowMessage("logged while open\n");
    disconnect();
    EXPECT_EQ(readFile(stateDir_ + "/DebugMessage.txt"), "logged while open\n");

    MenuQuit(GetPanelMenuBar(mainPanel), MENUBAR_QUIT, nullptr, mainPanel);
    // The baud rate was only loaded and the port was changed by hand; both reach the file in the
    // config folder.
    EXPECT_EQ(readFile(configDir_ + "/setup.ini"), "BaudRate = 38400\nComPort = 1\n");
    EXPECT_FALSE(fs::exists(workDir_ + "/setup.ini"));
    EXPECT_FALSE(fs::exists(workDir_ + "/DebugMessage.txt"));
}

TEST_F(UserFolders, TheLogNamesTheFoldersOnlyWhenTheyAreNotTheWorkingDirectory) {
    useFilePlaces(false);
    showFilePlaces();
    // An empty log here also means that the exact comparison below sees the text of the second
    // call alone.
    EXPECT_EQ(log(), "");
    useFilePlaces(true);
    showFilePlaces();
    EXPECT_EQ(log(),
              "Files in " + stateDir_ + " (DebugMessage.txt) and " + configDir_ + " (setup.ini)\n");
}

TEST_F(UserFolders, TheHelpMenuShowsTheVersionAndWhereTheFilesAre) {
    useFilePlaces(true);
    QAction *about = nullptr;
    // The action is looked up by object name in each top-level window, and the first match is
    // kept. A null result ends the test at the ASSERT, before the trigger.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!about)
            about = top->findChild<QAction *>(QStringLiteral("main.menu.%1").arg(MENUBAR_ABOUT));
    ASSERT_NE(about, nullptr);
    about->trigger();
    // Waits for the box instead of expecting it at once, and stops the test before popups[0] could
    // be read from an empty list.
    ASSERT_TRUE(waitFor([this] { return !popups.empty(); }));
    EXPECT_EQ(popups[0].title, "About Quelvane");
    EXPECT_NE(popups[0].text.find(std::string("Quelvane ") + quelvaneVersion()), std::string::npos);
    EXPECT_NE(popups[0].text.find("Settings: " + configDir_ + "/setup.ini\n"), std::string::npos);
    EXPECT_NE(popups[0].text.find("Message log: " + stateDir_ + "/DebugMessage.txt\n"),
              std::string::npos);
}

// In the working directory appFilePath gives bare names, which would tell a user little, so the
// about text has to put the current folder in front of them.
TEST_F(UserFolders, TheAboutBoxGivesFullPathsInTheWorkingDirectory) {
    useFilePlaces(false);
    const std::string text = aboutText();
    const std::string here = fs::current_path().string();
    EXPECT_NE(text.find("Settings: " + here + "/setup.ini\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Message log: " + here + "/DebugMessage.txt\n"), std::string::npos) << text;
}

}  // namespace
