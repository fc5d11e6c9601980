// The project view as the operator uses it: the loaded project's commands in the table,
// editing through the editor and the keys, the question before changes are lost, recording
// the panels' frames, and a run on the pseudo-terminal with the camera's replies.
#include <QTest>

#include "app/link_book.h"
#include "app/session.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "projects/project_view.h"
#include "resources/main_panel.h"
#include "resources/project_view_panel.h"
#include "resources/raw_panel.h"
#include "sim/net/net_driver.h"
#include "tests/projects/project_fixture.h"
#include "tests/support/fake_net_camera.h"

namespace {

using projects::testing::kExampleFile;
using projects::testing::ProjectFixture;
using support::Bytes;
using support::hex;

// Popups as the fixture records them, with answers to the save-discard-cancel question.
class ViewPopups : public platform::PopupHandler {
public:
    // Keeps references to the test's own queues, so answers a test adds or replaces after this
    // handler is installed are the ones used.
    ViewPopups(std::vector<support::Popup> &popups, std::deque<platform::FileSelectAnswer> &files,
               std::deque<int> &answers, std::vector<std::string> &questions)
        : popups_(popups), files_(files), answers_(answers), questions_(questions) {}
    void message(const std::string &title, const std::string &text) override {
        popups_.push_back({title, text});
    }
    // Each request uses up one queued answer, oldest first. With none queued it returns a
    // default-constructed answer.
    platform::FileSelectAnswer selectFile(const platform::FileSelectRequest &) override {
        if (files_.empty()) return {};
        platform::FileSelectAnswer a = files_.front();
        files_.pop_front();
        return a;
    }
    int confirm(const std::string &, const std::string &question) override {
        // Recorded before the answer is chosen, so a test can count questions even when it queued
        // no answer.
        questions_.push_back(question);
        // An unexpected question is answered with Cancel, so it can neither save nor discard a
        // project behind the test's back.
        if (answers_.empty()) return VAL_CANCEL_ANSWER;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }

private:
    std::vector<support::Popup> &popups_;
    std::deque<platform::FileSelectAnswer> &files_;
    std::deque<int> &answers_;
    std::vector<std::string> &questions_;
};

class ProjectViewTest : public ProjectFixture {
protected:
    // The base fixture comes first, then its popup handler is replaced by one that can also answer
    // questions. The view must be installed before its panel is looked up, and a missing panel
    // ends the set-up at the assertion.
    void SetUp() override {
        ProjectFixture::SetUp();
        platform::setPopupHandler(
            std::make_unique<ViewPopups>(popups, fileAnswers, answers, questions));
        InstallProjectView();
        view_ = panel(PANEL_PROJECTVIEW);
        ASSERT_GT(view_, 0);
        // Shown at a real size because the key test gives the table focus, which Qt grants only to
        // a visible widget.
        window()->resize(1400, 900);
        window()->show();
        settle(20);
    }
    // Undoes the set-up in reverse: the view goes while what the base fixture provides is still
    // there.
    void TearDown() override {
        removeProjectView();
        ProjectFixture::TearDown();
    }
    static QWidget *window() { return platform::UiRegistry::instance().panel(mainPanel)->widget; }
    // Gives null when the view has no such control or its widget is not a table pane. The helpers
    // below use the result directly, so they must be called only while the view is installed.
    platform::RowTable *table(int control) const {
        platform::ControlRec *c = platform::UiRegistry::instance().control(view_, control);
        auto *pane = c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
        return pane ? pane->table() : nullptr;
    }
    // Here r counts the rows shown, not positions in the project: under a filter, row 1 may be the
    // third command. Refreshing first makes the text include an edit made just before.
    std::string row(long r) {
        table(PROJVIEW_COMMANDS)->refreshNow();
        return table(PROJVIEW_COMMANDS)->rowText(r).toStdString();
    }
    std::size_t rows() {
        table(PROJVIEW_COMMANDS)->refreshNow();
        return table(PROJVIEW_COMMANDS)->rowCount();
    }
    std::string projectsRow(long r) {
        table(PROJVIEW_PROJECTS)->refreshNow();
        return table(PROJVIEW_PROJECTS)->rowText(r).toStdString();
    }
    // Reads the status line of the commands table, where the view puts refusals, filter counts and
    // the end of a run.
    std::string commandStatusText() {
        platform::ControlRec *c =
            platform::UiRegistry::instance().control(view_, PROJVIEW_COMMANDS);
        auto *pane = qobject_cast<platform::TablePane *>(c->widget.data());
        return pane->status()->text().toStdString();
    }
    // The file answer has to be queued before the commit, as the load callback asks for it while
    // it runs.
    void load(const std::string &path) {
        answerFile(path);
        commit(mainPanel, MAIN_LOADPROJECT);
    }
    void select(long r) { SetTableCurrentRow(view_, PROJVIEW_COMMANDS, r); }
    // Setting a value alone does not run the control's callback; the commit stands for the
    // operator finishing the entry.
    void type(int control, const char *text) {
        SetCtrlVal(view_, control, text);
        commit(view_, control);
    }
    // Keys go straight to the commands table, so this exercises its own key handling and not a
    // control's callback.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(table(PROJVIEW_COMMANDS), static_cast<Qt::Key>(qtKey), modifiers);
    }

    int view_ = 0;
    // Replies to the save-discard-cancel question, used from the front.
    std::deque<int> answers;
    std::vector<std::string> questions;
};

TEST_F(ProjectViewTest, LoadedProjectShowsItsCommandsNamedWithTheirFields) {
    load(examplePath);
    ASSERT_EQ(rows(), 2u);
    // Searched with a capital T: the stored hint reads "Zoom tele", so this match must come from
    // the name worked out from the frame.
    EXPECT_NE(row(0).find("Zoom Tele"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("81 01 04 07 02 FF"), std::string::npos);
    EXPECT_NE(row(0).find("500"), std::string::npos);
    EXPECT_NE(row(1).find("81 09 04 47 FF"), std::string::npos) << row(1);
    EXPECT_NE(projectsRow(1).find("Demo"), std::string::npos);
    EXPECT_NE(projectsRow(1).find(examplePath), std::string::npos);
}

// A frame that cannot run must still load, be explained in its row and be saved without further
// damage to the file.
TEST_F(ProjectViewTest, MalformedFramesAreMarkedAndTheFileStaysAsItWas) {
    std::string text = kExampleFile;
    text.replace(text.find("p4 = 7"), 6, "p4 = 255");    // FF in the middle
    // The search lands in the second command, because p5 of the first one is 2; there p5 = 255 is
    // the end mark of the five-byte inquiry.
    text.replace(text.find("p5 = 255"), 8, "p5 = 300");  // beyond a byte, no end mark
    support::writeFile(examplePath, text);
    load(examplePath);
    EXPECT_NE(row(0).find("cannot run"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("FF in the middle"), std::string::npos);
    // The message quotes 300 as written in the file, although the record can hold only the low
    // byte.
    EXPECT_NE(row(1).find("p5 = 300 does not fit in a byte"), std::string::npos) << row(1);
    commit(mainPanel, MAIN_SAVEPROJECT);
    std::string expected = text;
    // 300 - 256 = 44. All other text, including the misplaced 255 of the first command, has to
    // come back unchanged.
    expected.replace(expected.find("p5 = 300"), 8, "p5 = 44");  // only its low 8 bits are held
    EXPECT_EQ(support::readFile(examplePath), expected);
}

TEST_F(ProjectViewTest, FieldTypedInTheEditorIsCheckedUndoneAndMarked) {
    load(examplePath);
    select(0);
    // Not a number, so the stored Wait must stay 500 and the status line must name the field.
    type(PROJVIEW_WAIT, "half");
    EXPECT_NE(commandStatusText().find("Not changed: Wait (milliseconds)"), std::string::npos);
    EXPECT_EQ(ptSelectCommandList->CommandList[0].Wait, 500u);
    type(PROJVIEW_WAIT, "750");
    EXPECT_EQ(ptSelectCommandList->CommandList[0].Wait, 750u);
    EXPECT_NE(projectsRow(1).find("* unsaved"), std::string::npos);
    // One undo restores 500 and also removes the unsaved mark, so the mark does not merely record
    // that an edit once took place.
    commit(view_, PROJVIEW_UNDO);
    EXPECT_EQ(ptSelectCommandList->CommandList[0].Wait, 500u);
    EXPECT_EQ(projectsRow(1).find("* unsaved"), std::string::npos);
}

TEST_F(ProjectViewTest, CommandsAddedFromHexAndFromTheVocabulary) {
    load(examplePath);
    select(0);
    // Inserted behind the selected command, so it appears as row 1 and not at the end.
    type(PROJVIEW_ADD_HEX, "81 01 04 07 03 FF");
    ASSERT_EQ(rows(), 3u);
    EXPECT_NE(row(1).find("Zoom Wide"), std::string::npos) << row(1);
    // The same frame without its closing FF, which must be refused without adding a row.
    type(PROJVIEW_ADD_HEX, "81 01 04 07 03");
    EXPECT_EQ(rows(), 3u);
    EXPECT_NE(commandStatusText().find("Not added"), std::string::npos);
    SetCtrlVal(view_, PROJVIEW_VOCABULARY, 2);  // Power
    SetCtrlVal(view_, PROJVIEW_VALUES, "standby");
    commit(view_, PROJVIEW_ADD_COMMAND);
    // The new command lands in row 2, directly behind the one added from hex: adding also moves
    // the selection to the added command.
    ASSERT_EQ(rows(), 4u);
    EXPECT_NE(row(2).find("81 01 04 00 03 FF"), std::string::npos) << row(2);
}

TEST_F(ProjectViewTest, KeysDeleteDuplicateMoveUndoAndRedo) {
    load(examplePath);
    table(PROJVIEW_COMMANDS)->setFocus();
    select(0);
    // Moves the first of the two commands down, so the zoom command is now at index 1.
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ptSelectCommandList->CommandList[1].Hint, "Zoom tele");
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ptSelectCommandList->CommandList.size(), 3u);
    // Each Delete removes one command and leaves another selected, so the second press needs no
    // new selection: three commands become one.
    key(Qt::Key_Delete);
    key(Qt::Key_Delete);
    EXPECT_EQ(ptSelectCommandList->CommandList.size(), 1u);
    // Four steps for four edits: two deletions, the duplicate and the move.
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    commit(mainPanel, MAIN_SAVEPROJECT);
    // After the undos the saved file must equal the original text byte for byte.
    EXPECT_EQ(support::readFile(examplePath), kExampleFile);
    // Saving must not clear the redo steps. The first one to return is the move, which puts the
    // zoom command back at index 1.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ptSelectCommandList->CommandList[1].Hint, "Zoom tele");
}

TEST_F(ProjectViewTest, FilterShowsMatchingCommandsAtTheirPositionsAndCounts) {
    load(examplePath);
    select(1);
    type(PROJVIEW_ADD_HEX, "81 01 04 07 03 FF");  // Zoom Wide, position 3
    type(PROJVIEW_ADD_HEX, "81 01 04 00 03 FF");  // Power, position 4
    ASSERT_EQ(rows(), 4u);
    // Typed without spaces, yet it matches 04 07 inside both zoom frames; neither the inquiry with
    // 04 47 nor Power with 04 00 contains it.
    type(PROJVIEW_FILTER, "0407");
    ASSERT_EQ(rows(), 2u);
    EXPECT_EQ(commandStatusText(), "2 of 4 commands");
    // rfind with start 0 tests for a prefix: the second row shown must begin with position 3, not
    // 2.
    EXPECT_EQ(row(1).rfind("#: 3,", 0), 0u) << row(1);  // its real position
    EXPECT_NE(row(1).find("Zoom Wide"), std::string::npos) << row(1);
    // No hex text, so this match comes from the words in the inquiry's row and not from its bytes.
    type(PROJVIEW_FILTER, "position");
    ASSERT_EQ(rows(), 1u);
    EXPECT_NE(row(0).find("81 09 04 47 FF"), std::string::npos) << row(0);
    type(PROJVIEW_FILTER, "");
    EXPECT_EQ(rows(), 4u);
    EXPECT_EQ(commandStatusText(), "");
}

// With the filter on, shown row and list index differ: rows 0 and 1 are list indexes 0 and 2. Each
// action must reach the command behind the row and spare the hidden inquiry at index 1.
TEST_F(ProjectViewTest, ActionsOnAFilteredRowActOnItsCommand) {
    load(examplePath);
    select(1);
    type(PROJVIEW_ADD_HEX, "81 01 04 07 03 FF");  // Zoom Wide, position 3
    type(PROJVIEW_ADD_HEX, "81 01 04 00 03 FF");  // Power, position 4
    type(PROJVIEW_FILTER, "81 01 04 07");
    select(1);  // the second row shown: Zoom Wide
    type(PROJVIEW_WAIT, "250");
    EXPECT_EQ(ptSelectCommandList->CommandList[2].Wait, 250u);
    EXPECT_EQ(ptSelectCommandList->CommandList[1].Wait, 0u);
    // Moving is refused under a filter, because the neighbour in the list may be hidden. The
    // command must still be at index 2 afterwards.
    commit(view_, PROJVIEW_UP);
    EXPECT_EQ(ptSelectCommandList->CommandList[2].Frame[4], 0x03);  // not moved
    EXPECT_NE(commandStatusText().find("Not moved: clear the filter"), std::string::npos);
    select(1);
    commit(view_, PROJVIEW_DELETE);
    // A reference to the list itself, so the checks after the undo see the restored command
    // without fetching it again.
    const auto &list = ptSelectCommandList->CommandList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Frame[1], 0x09);  // the inquiry stays
    EXPECT_EQ(list[2].Frame[3], 0x00);  // Power stays
    EXPECT_EQ(rows(), 1u);
    commit(view_, PROJVIEW_UNDO);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].Frame[4], 0x03);
    EXPECT_EQ(list[2].Wait, 250u);
    EXPECT_EQ(rows(), 2u);
    // The undo selects the restored command by its index in the list, 2, although it is shown as
    // row 1.
    EXPECT_EQ(selectedCommand(*projectView()), 2);
}

// Cancel must leave the program running with the edit still unsaved, so the second quit has to ask
// again; Save then writes the file and lets the quit go on.
TEST_F(ProjectViewTest, QuitWithUnsavedChangesAsksAndCancelStays) {
    load(examplePath);
    select(0);
    type(PROJVIEW_HINT, "Zoom in");
    answers = {VAL_CANCEL_ANSWER};
    commit(mainPanel, MAIN_QUIT);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("unsaved changes"), std::string::npos);
    EXPECT_FALSE(platform::quitRequested());
    answers = {VAL_SAVE_ANSWER};
    commit(mainPanel, MAIN_QUIT);
    EXPECT_TRUE(platform::quitRequested());
    EXPECT_NE(support::readFile(examplePath).find("Hint = \"Zoom in\""), std::string::npos);
}

// Loading the same path again would put a fresh copy beside the edited one. Cancel must leave one
// entry; Discard lets the load go on and adds a second entry, whose two commands show that it came
// from the file and not from the edited record.
TEST_F(ProjectViewTest, LoadingAFileOverItsUnsavedProjectAsks) {
    load(examplePath);
    select(0);
    commit(view_, PROJVIEW_DELETE);
    answers = {VAL_CANCEL_ANSWER};
    load(examplePath);
    EXPECT_EQ(IniFileList.size(), 1u);
    answers = {VAL_DISCARD_ANSWER};
    load(examplePath);
    EXPECT_EQ(IniFileList.size(), 2u);
    EXPECT_EQ(ptSelectCommandList->CommandList.size(), 2u);
}

TEST_F(ProjectViewTest, RecordingAppendsTheFramesThePanelsSend) {
    load(examplePath);
    connect();
    operate(view_, PROJVIEW_RECORD, 1);
    const int raw = panel(PANEL_RAW);
    SetCtrlVal(raw, RAW_TEXT, "81 01 04 07 03 FF");
    commit(raw, RAW_SEND);
    // Recording must not hold the frame back: it reaches the line and is also appended as the
    // third command.
    EXPECT_EQ(sent(6), hex("81 01 04 07 03 FF"));
    ASSERT_EQ(rows(), 3u);
    EXPECT_NE(row(2).find("Zoom Wide"), std::string::npos);
    operate(view_, PROJVIEW_RECORD, 0);
    // The raw panel still holds the same text. The frame is sent again, but with recording off the
    // count must stay 3.
    commit(raw, RAW_SEND);
    EXPECT_EQ(sent(6), hex("81 01 04 07 03 FF"));
    EXPECT_EQ(rows(), 3u);
}

TEST_F(ProjectViewTest, RunSendsTheStoredFramesChecksRepliesAndHoldsTheLine) {
    load(examplePath);
    connect();
    // Empties the log so that the texts searched for below can only come from this run.
    clearLog();
    commit(view_, PROJVIEW_RUN_ALL);
    EXPECT_EQ(sent(6), hex("81 01 04 07 02 FF"));
    // A panel's frame during the run is refused with the reason, not sent.
    const int raw = panel(PANEL_RAW);
    // The first command is still waiting for its replies here, so the run holds the line.
    SetCtrlVal(raw, RAW_TEXT, "81 01 04 07 03 FF");
    commit(raw, RAW_SEND);
    EXPECT_NE(log().find("Frame not sent: the project run is using the line"), std::string::npos);
    // The acknowledgement and then the completion; both are collected and shown in the row's
    // result.
    reply(hex("90 41 FF"));
    reply(hex("90 51 FF"));
    // 500 ms of Wait, then the inquiry, which waits for nothing (GetResponse 0).
    ASSERT_TRUE(waitFor([&] { return !projectView()->run.active(); }, 5000));
    // These five bytes directly follow the first frame on the line. Had the refused panel frame
    // been sent, it would be read here instead.
    EXPECT_EQ(sent(5), hex("81 09 04 47 FF"));
    EXPECT_NE(row(0).find("pass"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("90 41 FF 90 51 FF"), std::string::npos);
    EXPECT_NE(row(1).find("pass"), std::string::npos) << row(1);
    EXPECT_NE(log().find("Project command"), std::string::npos);
    commit(raw, RAW_SEND);  // the line is free again
    EXPECT_EQ(sent(6), hex("81 01 04 07 03 FF"));
}

// With a network camera chosen for the panels, a run goes to its link and hears its replies;
// the main port's chain is sent nothing.
TEST_F(ProjectViewTest, RunOnTheChosenNetworkCameraGoesToItsLink) {
    sim::ChainConfig one;
    one.cameras = 1;
    sim::NetDriver camera(one, {.kind = sim::NetKind::Udp});
    camera.start();
    load(examplePath);
    connect();
    SetCtrlVal(mainPanel, MAIN_CONNECTION, camera.deviceNames().front().c_str());
    commit(mainPanel, MAIN_ADDLINK);
    // An empty list means that adding the link raised no complaint; otherwise the first popup's
    // text explains the failure.
    ASSERT_TRUE(popups.empty()) << popups[0].text;
    commit(view_, PROJVIEW_RUN_ALL);
    ASSERT_TRUE(waitFor([&] { return !projectView()->run.active(); }, 5000));
    EXPECT_NE(row(0).find("pass"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("90 41 FF 90 51 FF"), std::string::npos) << row(0);
    // Shows that the run followed the chosen link and did not also send on the main port, which is
    // connected as well.
    EXPECT_TRUE(sentQuiet().empty());
    // Closed while the simulated camera still exists, since the camera is destroyed at the end of
    // the test.
    closeExtraLinks();
}

// A reply on another link is not the run's: the main port's chain answering while the run
// waits on the chosen network camera (which stays silent) leaves the command unanswered.
TEST_F(ProjectViewTest, RepliesFromAnotherLinkAreNotTheRuns) {
    support::FakeUdpCamera camera;
    load(examplePath);
    connect();
    SetCtrlVal(mainPanel, MAIN_CONNECTION, camera.deviceName().c_str());
    commit(mainPanel, MAIN_ADDLINK);
    // This has to be taken off first, or the next receive would return it in place of the run's
    // command.
    ASSERT_TRUE(camera.receive().has_value());  // the reset of its sequence numbers
    SetCtrlVal(view_, PROJVIEW_TIMEOUT, 300);
    commit(view_, PROJVIEW_RUN_ALL);
    const auto datagram = camera.receive();
    ASSERT_TRUE(datagram.has_value());
    // The first 8 bytes are the header in front of the VISCA message, so only what follows is
    // compared with the stored frame.
    EXPECT_EQ(Bytes(datagram->begin() + 8, datagram->end()), hex("81 01 04 07 02 FF"));
    // Correct replies, but on the main port. If the run counted them, row 0 would pass and not
    // time out after 300 ms.
    reply(hex("90 41 FF"));
    reply(hex("90 51 FF"));
    ASSERT_TRUE(waitFor([&] { return !projectView()->run.active(); }, 5000));
    EXPECT_NE(row(0).find("no reply within 300 ms"), std::string::npos) << row(0);
    closeExtraLinks();
}

TEST_F(ProjectViewTest, RunWithoutRepliesFailsAtTheTimeOutAndStopEndsALoop) {
    load(examplePath);
    connect();
    SetCtrlVal(view_, PROJVIEW_TIMEOUT, 100);
    commit(view_, PROJVIEW_RUN_ALL);
    ASSERT_TRUE(waitFor([&] { return !projectView()->run.active(); }, 5000));
    EXPECT_NE(row(0).find("no reply within 100 ms"), std::string::npos) << row(0);
    // With 0 loops the run does not end by itself, as the wait for a second loop shows; only Stop
    // finishes it.
    SetCtrlVal(view_, PROJVIEW_LOOPS, 0);
    commit(view_, PROJVIEW_RUN_ALL);
    ASSERT_TRUE(waitFor([&] { return projectView()->run.loop() >= 2; }, 5000));
    commit(view_, PROJVIEW_STOP);
    EXPECT_FALSE(projectView()->run.active());
    EXPECT_GE(projectView()->run.failed(), 1);
    EXPECT_NE(commandStatusText().find("Run stopped"), std::string::npos) << commandStatusText();
    // Takes away what was sent before the stop, so the check after the pause sees only later
    // frames.
    sentQuiet();
    settle(200);
    EXPECT_TRUE(sentQuiet(100).empty());  // nothing more after the stop
}

// "Results JUnit..." keeps every loop of a run, and a run stopped in its loops says so.
TEST_F(ProjectViewTest, ExportedRunKeepsEveryLoopAndAStoppedOneReadsStopped) {
    // Nobody replies, so in each loop the first command fails at the time-out, while the inquiry
    // waits for no reply and passes. Three loops of two commands give 6 tests and 3 failures.
    load(examplePath);
    connect();
    SetCtrlVal(view_, PROJVIEW_TIMEOUT, 100);
    SetCtrlVal(view_, PROJVIEW_LOOPS, 3);
    commit(view_, PROJVIEW_RUN_ALL);
    ASSERT_TRUE(waitFor([&] { return !projectView()->run.active(); }, 10000));
    const std::string xml = workDir_ + "/run.xml";
    answerFile(xml);
    commit(view_, PROJVIEW_EXPORT_JUNIT);
    std::string junit = support::readFile(xml);
    EXPECT_NE(junit.find("<testsuites tests=\"6\" failures=\"3\" errors=\"0\""),
              std::string::npos)
        << junit;
    // Names have the form loop, then command. The space at the end keeps command 1 from matching a
    // 10.
    for (const char *loop : {"loop 1: 1 ", "loop 2: 1 ", "loop 3: 1 ", "loop 3: 2 "})
        EXPECT_NE(junit.find(std::string("<testcase name=\"") + loop), std::string::npos) << loop;
    SetCtrlVal(view_, PROJVIEW_LOOPS, 5);
    commit(view_, PROJVIEW_RUN_ALL);
    ASSERT_TRUE(waitFor([&] { return projectView()->run.loop() >= 2; }, 10000));
    commit(view_, PROJVIEW_STOP);
    answerFile(xml);
    commit(view_, PROJVIEW_EXPORT_JUNIT);
    junit = support::readFile(xml);
    EXPECT_NE(junit.find("<property name=\"state\" value=\"stopped\"/>"), std::string::npos)
        << junit;
    // The stop is counted as an error, apart from the failures caused by missing replies.
    EXPECT_NE(junit.find("errors=\"1\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("(stopped from the window)\" type=\"stopped\""), std::string::npos);
}

// No connect() here: the port is closed, so the run must not start and the operator must be told
// why.
TEST_F(ProjectViewTest, RunWithThePortClosedIsRefused) {
    load(examplePath);
    commit(view_, PROJVIEW_RUN_ALL);
    EXPECT_FALSE(projectView()->run.active());
    // An ASSERT, because back() on an empty list would be undefined.
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().text, "ComPort not Connect!!!\n");
}

}  // namespace
