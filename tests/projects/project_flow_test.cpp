// New, load, save and save as through the buttons, with scripted file dialogs.
#include "platform/ini/ini_file.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "projects/project_file.h"
#include "projects/pure/project_reader.h"
#include "resources/project_panel.h"
#include "tests/projects/project_fixture.h"
#include "tests/projects/project_test_util.h"

namespace {

using projects::testing::kExampleFile;
using projects::testing::readFile;

// The tests press the buttons through commit() and never meet a real dialog: answers are queued in
// fileAnswers beforehand, and what the program asked for is read from fileRequests afterwards.
class ProjectFlow : public projects::testing::ProjectFixture {
protected:
    // The answer has to be queued first, because the dialog opens and is answered while commit()
    // runs.
    void load(const std::string &path) {
        answerFile(path);
        commit(mainPanel, MAIN_LOADPROJECT);
    }
    // Returns the handle of the popup, or a value that is not positive if it did not open; a
    // closed popup reads as -1.
    int openNewProjectPopup() {
        commit(mainPanel, MAIN_NEWPROJECT);
        return panel(PANEL_NEWPROJECT);
    }
    // The popup, a name typed, then OK with the dialog answered by `path` ("" = cancelled).
    void createProject(const std::string &name, const std::string &path) {
        const int popup = openNewProjectPopup();
        // Inside a helper this leaves only the helper, not the test that called it.
        ASSERT_GT(popup, 0);
        SetCtrlVal(popup, NEWPROJECT_NAME, name.c_str());
        if (path.empty())
            answerCancel();
        else
            answerFile(path, VAL_NEW_FILE_SELECTED);
        commit(popup, NEWPROJECT_OK);
    }
    // index counts the dialogs since the start of the test or since fileRequests was cleared, so a
    // Save as after two loads is number 2.
    void expectDialog(std::size_t index, const char *title, int button) {
        ASSERT_LT(index, fileRequests.size());
        const platform::FileSelectRequest &r = fileRequests[index];
        EXPECT_EQ(r.title, title);
        EXPECT_EQ(r.buttonLabel, button);
        EXPECT_EQ(r.defaultFileSpec, "*.ini");
        EXPECT_EQ(r.fileTypeList, "*.ini");
        EXPECT_EQ(r.defaultDirectory, platform::programDirectory());
        EXPECT_FALSE(r.restrictDirectory);
        EXPECT_FALSE(r.restrictExtension);
        EXPECT_TRUE(r.allowCancel);
        EXPECT_TRUE(r.allowMakeDirectory);
    }
};

// ptSelectCommandList points to a blank project even when the list is empty, so it can be read
// without a check for null.
TEST_F(ProjectFlow, StartsWithTheBlankProjectAndAnEmptyList) {
    EXPECT_TRUE(IniFileList.empty());
    EXPECT_EQ(*ptSelectCommandList, ProjectInfo{});
    EXPECT_EQ(statusText(),
              "Current project: (none)   File: (none)   Commands: 0   Projects in the list: 0");
}

// The same file may be loaded more than once; each load adds its own entry, with an Order two
// higher, and makes that entry current.
TEST_F(ProjectFlow, LoadingTwiceGivesOrders2And4WithTheSecondCurrent) {
    load(examplePath);
    load(examplePath);
    ASSERT_EQ(IniFileList.size(), 2u);
    EXPECT_EQ(IniFileList[0].Order, 2);
    EXPECT_EQ(IniFileList[1].Order, 4);
    EXPECT_EQ(ptSelectCommandList, &IniFileList[1]);
    EXPECT_EQ(IniFileList[1].Path, examplePath);
    EXPECT_EQ(IniFileList[1].ProjectName, "Demo");
    EXPECT_EQ(IniFileList[1].CommandList.size(), 2u);
    ASSERT_EQ(fileRequests.size(), 2u);
    expectDialog(0, "Load Project", VAL_LOAD_BUTTON);
    expectDialog(1, "Load Project", VAL_LOAD_BUTTON);
    EXPECT_EQ(statusText(), "Current project: \"Demo\"   File: " + examplePath +
                                "   Commands: 2   Projects in the list: 2");
}

// A new project is appended but does not become current, unlike a loaded one. Its Order is 6 as
// the third entry, and NameLen is the five letters of the name plus one.
TEST_F(ProjectFlow, NewAfterTwoLoadsGetsOrder6AndLeavesTheCurrentProject) {
    load(examplePath);
    load(examplePath);
    createProject("Third", workDir_ + "/third.ini");
    ASSERT_EQ(IniFileList.size(), 3u);
    EXPECT_EQ(IniFileList[2].Order, 6);
    EXPECT_EQ(IniFileList[2].ProjectName, "Third");
    EXPECT_EQ(IniFileList[2].NameLen, 6);
    EXPECT_EQ(IniFileList[2].Path, workDir_ + "/third.ini");
    EXPECT_TRUE(IniFileList[2].CommandList.empty());
    EXPECT_EQ(ptSelectCommandList, &IniFileList[1]);
    expectDialog(2, "Save as", VAL_SAVE_BUTTON);
    EXPECT_FALSE(std::filesystem::exists(workDir_ + "/third.ini"));  // not written yet
}

// The current project is a plain pointer into the list, so adding entries must not move those
// already there; storage that reallocates as it grows would leave the pointer dangling. The last
// of 201 entries has Order 402, twice its place.
TEST_F(ProjectFlow, CurrentProjectStaysValidWhileTheListGrows) {
    load(examplePath);
    ProjectInfo *current = ptSelectCommandList;
    for (int i = 0; i < 200; ++i)
        createProject("P" + std::to_string(i), "");
    ASSERT_EQ(IniFileList.size(), 201u);
    EXPECT_EQ(ptSelectCommandList, current);
    EXPECT_EQ(ptSelectCommandList->ProjectName, "Demo");
    EXPECT_EQ(IniFileList[200].Order, 402);
}

// The blank project has no path, and Save then does nothing at all, without even asking for a
// file. The demo.ini listed comes from the fixture.
TEST_F(ProjectFlow, SaveAtStartWritesNothingAndShowsNothing) {
    commit(mainPanel, MAIN_SAVEPROJECT);
    EXPECT_EQ(filesInWorkDir(), std::vector<std::string>{"demo.ini"});
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_EQ(log(), "");
}

TEST_F(ProjectFlow, SaveWritesTheCurrentProjectToItsPath) {
    load(examplePath);
    // Removed so that finding the file again proves that Save wrote it.
    std::filesystem::remove(examplePath);
    commit(mainPanel, MAIN_SAVEPROJECT);
    EXPECT_EQ(readFile(examplePath), kExampleFile);
    EXPECT_EQ(fileRequests.size(), 1u);  // only the load asked for a file
}

// Cancelling the dialog does not cancel the save: the project goes to the path it already had. The
// file is removed beforehand to make that visible.
TEST_F(ProjectFlow, SaveAsCancelledSavesToThePreviousPath) {
    load(examplePath);
    std::filesystem::remove(examplePath);
    answerCancel();
    commit(mainPanel, MAIN_SAVEPROJECTAS);
    expectDialog(1, "Save as", VAL_SAVE_BUTTON);
    EXPECT_EQ(ptSelectCommandList->Path, examplePath);
    EXPECT_EQ(readFile(examplePath), kExampleFile);
}

TEST_F(ProjectFlow, SaveAsWritesTheChosenFileAndKeepsItAsPath) {
    load(examplePath);
    const std::string copy = workDir_ + "/copy.ini";
    answerFile(copy, VAL_NEW_FILE_SELECTED);
    commit(mainPanel, MAIN_SAVEPROJECTAS);
    EXPECT_EQ(readFile(copy), kExampleFile);
    EXPECT_EQ(ptSelectCommandList->Path, copy);
    // The current project and the list entry are the same object, so the new path must show in
    // both.
    EXPECT_EQ(IniFileList[0].Path, copy);
    EXPECT_NE(statusText().find("File: " + copy), std::string::npos);
}

// A save that failed leaves no doubt in the status bar; the next one that works clears it.
TEST_F(ProjectFlow, FailedSaveAsIsNotShownAsSaved) {
    // The chosen path is kept even though writing to it failed. That is why the plain Save further
    // down goes to the copy, and its success removes the remark from the status bar.
    load(examplePath);
    const std::string copy = workDir_ + "/copy.ini";
    answerFile(copy, VAL_NEW_FILE_SELECTED);
    platform::setIniWriteFaultForTesting(platform::IniWriteFault::kWrite);
    commit(mainPanel, MAIN_SAVEPROJECTAS);
    // Has to be cleared before the second save, which is expected to work.
    platform::setIniWriteFaultForTesting(platform::IniWriteFault::kNone);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_NE(statusText().find("File: " + copy + " (not saved: No space left on device)"),
              std::string::npos)
        << statusText();
    commit(mainPanel, MAIN_SAVEPROJECT);
    EXPECT_EQ(readFile(copy), kExampleFile);
    EXPECT_EQ(statusText(), "Current project: \"Demo\"   File: " + copy +
                                "   Commands: 2   Projects in the list: 1");
}

// A project name and what the status bar should make of it; what labels the row in a failure.
struct LongNameCase {
    const char *what;
    std::string name;
    std::string shown;
};

// A long name is cut to a few words in the status bar; one joined into megabytes from " Line"
// items is cut on loading already, with a line in the log.
TEST_F(ProjectFlow, LongNamesAreCutInTheStatusBar) {
    // clang-format off
    const LongNameCase cases[] = {
        {"64 characters are shown whole", std::string(64, 'n'), std::string(64, 'n')},
        {"65 are cut",                    std::string(65, 'n'), std::string(61, 'n') + "..."},
        {"two-byte characters stay whole", [] { std::string t; for (int i = 0; i < 100; ++i) t += "\xC3\xA9"; return t; }(),
                                          [] { std::string t; for (int i = 0; i < 30; ++i) t += "\xC3\xA9"; return t + "..."; }()},
        {"megabytes",                     std::string(4 << 20, 'n'), std::string(61, 'n') + "..."},
    };
    // clang-format on
    for (const LongNameCase &c : cases) {
        // The limit is 64 bytes, dots included: 65 letters become 61 and three dots. With two-byte
        // characters, 61 would fall inside one, so the cut goes back to 60 bytes, which is 30
        // characters.
        ProjectInfo named = projects::testing::project(c.name);
        const std::string path = workDir_ + "/long.ini";
        ASSERT_EQ(SaveProjectIni(path, named), 0);
        // Leaves only the lines of the load that follows, so the log can be compared as a whole.
        clearLog();
        load(path);
        EXPECT_EQ(statusText(), "Current project: \"" + c.shown + "\"   File: " + path +
                                    "   Commands: 0   Projects in the list: " +
                                    std::to_string(IniFileList.size()))
            << c.what;
        // Loading has its own, much larger limit. A name of exactly that length is kept whole, and
        // only a longer one is cut and logged.
        const bool cut = c.name.size() > projects::kLongestText;
        EXPECT_EQ(ptSelectCommandList->ProjectName.size(),
                  cut ? projects::kLongestText : c.name.size())
            << c.what;
        EXPECT_EQ(log(), cut ? "LoadIniFileFunction: Project Name longer than 4096 characters, "
                               "cut to them\n"
                             : "")
            << c.what;
    }
}

// Cancelling the file dialog does not cancel the new project: it is added with an empty path, the
// popup closes, and the blank project stays current.
TEST_F(ProjectFlow, NewWithCancelledDialogIsAppendedWithoutPath) {
    createProject("NoFile", "");
    ASSERT_EQ(IniFileList.size(), 1u);
    EXPECT_EQ(IniFileList[0].Path, "");
    EXPECT_EQ(IniFileList[0].Order, 2);
    EXPECT_EQ(IniFileList[0].ProjectName, "NoFile");
    EXPECT_EQ(*ptSelectCommandList, ProjectInfo{});
    EXPECT_EQ(panel(PANEL_NEWPROJECT), -1);
}

// An empty name counts as length 1, whereas an empty hint typed into a command counts as 0.
TEST_F(ProjectFlow, NewWithEmptyNameHasNameLen1AndSavesAnEmptyName) {
    const std::string path = workDir_ + "/empty.ini";
    createProject("", path);
    ASSERT_EQ(IniFileList.size(), 1u);
    EXPECT_EQ(IniFileList[0].NameLen, 1);
    EXPECT_EQ(IniFileList[0].ProjectName, "");
    // Creating a project writes no file, so the test saves it itself to see the text.
    ASSERT_EQ(SaveProjectIni(IniFileList[0].Path, IniFileList[0]), 0);
    EXPECT_EQ(readFile(path), "[Name]\r\nNameLen = 1\r\nProject Name = \"\"\r\n\r\n");
}

// Of the 200 characters typed, 127 are kept, and NameLen is 128 with the one added.
TEST_F(ProjectFlow, NameIsAtMost127Characters) {
    createProject(std::string(200, 'n'), "");
    ASSERT_EQ(IniFileList.size(), 1u);
    EXPECT_EQ(IniFileList[0].ProjectName, std::string(127, 'n'));
    EXPECT_EQ(IniFileList[0].NameLen, 128);
}

TEST_F(ProjectFlow, NewProjectShowsTheModalPopup) {
    const int popup = openNewProjectPopup();
    ASSERT_GT(popup, 0);
    const platform::PanelRec *rec = platform::UiRegistry::instance().panel(popup);
    EXPECT_TRUE(rec->popup);
    EXPECT_TRUE(rec->widget->isVisible());
    EXPECT_TRUE(rec->widget->isModal());
    // The file is asked for only after OK, not when the popup opens.
    EXPECT_TRUE(fileRequests.empty());
}

// The list size and the number of file dialogs expected after the popup was closed with the given
// button.
struct CloseCase {
    const char *what;
    int control;
    std::size_t projects;
    std::size_t dialogs;
};

TEST_F(ProjectFlow, PopupClosesOnOkAndOnCancel) {
    // clang-format off
    const CloseCase cases[] = {
        {"OK",     NEWPROJECT_OK,     1, 1},
        {"Cancel", NEWPROJECT_CANCEL, 0, 0},
    };
    // clang-format on
    for (const CloseCase &c : cases) {
        // The rows share one fixture, so the list and the recorded dialogs are reset to let each
        // row count from zero.
        InitProjectList();
        fileRequests.clear();
        const int popup = openNewProjectPopup();
        ASSERT_GT(popup, 0) << c.what;
        answerCancel();
        commit(popup, c.control);
        EXPECT_EQ(panel(PANEL_NEWPROJECT), -1) << c.what;
        EXPECT_EQ(IniFileList.size(), c.projects) << c.what;
        EXPECT_EQ(fileRequests.size(), c.dialogs) << c.what;
        // Cancel never opens the dialog and leaves its queued answer behind; a later dialog would
        // otherwise take it.
        fileAnswers.clear();
    }
}

// Closing the window itself goes past both buttons. The next New then has to discard the old
// panel, so its handle finds nothing, and open one under a new handle.
TEST_F(ProjectFlow, PopupLeftOpenByItsWindowIsReplaced) {
    const int first = openNewProjectPopup();
    platform::UiRegistry::instance().panel(first)->widget->close();
    const int second = openNewProjectPopup();
    EXPECT_NE(second, first);
    EXPECT_EQ(platform::UiRegistry::instance().panel(first), nullptr);
    commit(second, NEWPROJECT_CANCEL);
    EXPECT_EQ(panel(PANEL_NEWPROJECT), -1);
}

// Cancelling is a normal choice and not an error, so nothing is logged.
TEST_F(ProjectFlow, CancelledLoadAddsNothing) {
    answerCancel();
    commit(mainPanel, MAIN_LOADPROJECT);
    EXPECT_TRUE(IniFileList.empty());
    EXPECT_EQ(log(), "");
}

// Two kinds of failure follow a good load: a missing file, which is logged, and a file without a
// project, which shows the popup. Neither may add an entry or move the current project away from
// the first.
TEST_F(ProjectFlow, FailedLoadAddsNothingAndKeepsTheCurrentProject) {
    load(examplePath);
    load(workDir_ + "/missing.ini");
    projects::testing::writeFile(workDir_ + "/setup.ini", "[Settings]\r\n");
    load(workDir_ + "/setup.ini");
    EXPECT_EQ(IniFileList.size(), 1u);
    EXPECT_EQ(ptSelectCommandList, &IniFileList[0]);
    EXPECT_EQ(log(), "Inifile Error: reading Inifile " + workDir_ +
                         "/missing.ini: No such file or directory\n");
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Load Project", "Please Select Other file"}}));
}

}  // namespace
