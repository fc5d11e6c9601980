/*
 * Drives the traffic panel inside the main window as an operator would: records go in through the
 * session's feed or over a connected line, and the tests read the table, the exported files and
 * the window's layout. The fixture installs the view on the main panel and looks up its table
 * through the UI registry. Searching and exporting go on in steps after the button is pressed, so
 * those tests wait for the result. New records reach the table at a refresh, which rowsShown
 * forces.
 */
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/quelvane.h"
#include "app/session.h"
#include "app/traffic_view.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/raw_panel.h"
#include "resources/traffic_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"
#include "tests/traffic/traffic_records.h"

using namespace traffic_test;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &path) {
    return support::readFile(path.string());
}

// Looked up anew on each call through mainPanel, so it stays right after a test has loaded the
// main panel again.
QWidget *mainWindow() {
    return platform::UiRegistry::instance().panel(mainPanel)->widget;
}

class TrafficViewTest : public support::AppFixture {
protected:
    // The base fixture comes first because the view is installed on its main panel. TearDown goes
    // the other way round.
    void SetUp() override {
        AppFixture::SetUp();
        installTrafficView(mainPanel);
        traffic_ = panel(PANEL_TRAFFIC);
        ASSERT_GT(traffic_, 0);
        // The size bounds how many rows are visible at once; the tests of following need more rows
        // than fit.
        mainWindow()->resize(1200, 800);
        mainWindow()->show();
        table()->show();
        settle(20);
    }
    void TearDown() override {
        removeTrafficView();
        AppFixture::TearDown();
    }
    // Null when the control is missing or its widget is not a table pane. The tests use the result
    // unchecked.
    platform::RowTable *table() const {
        platform::ControlRec *c = platform::UiRegistry::instance().control(traffic_, TRAFFIC_ROWS);
        auto *pane = c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
        return pane ? pane->table() : nullptr;
    }
    // Publishes `times` copies of the sample session through the shell's feed.
    void publishSessions(int times) {
        // Each copy runs through a fresh decoder, so every session decodes alike and adds sixteen
        // rows with the same times.
        for (int i = 0; i < times; ++i)
            publishEach(sampleSession(), [](const feed::Record &r) { session().feed.publish(r); });
    }
    std::size_t rowsShown() {
        // Takes the published records in at once instead of waiting for the table's own refresh.
        // Tests also call rowsShown for this effect and ignore the number.
        table()->refreshNow();
        return table()->rowCount();
    }
    bool atEnd() const {
        return table()->verticalScrollBar()->value() == table()->verticalScrollBar()->maximum();
    }

    int traffic_ = 0;
};

TEST_F(TrafficViewTest, RecordsOfTheFeedBecomeRows) {
    publishSessions(2);
    // No refresh is forced here: the rows have to arrive by the table's own doing.
    EXPECT_TRUE(waitFor([&] { return table()->rowCount() == 2 * sampleSession().size(); }));
    EXPECT_NE(table()->rowText(3).indexOf(QStringLiteral("Power inquiry")), -1);
    EXPECT_NE(table()->rowText(3).indexOf(QStringLiteral("81 09 04 00 FF")), -1);
}

TEST_F(TrafficViewTest, FramesOnTheLineShowWithTheTextTheFeedGaveThem) {
    std::vector<std::string> published;
    // Subscribed before the connection is made, so that the texts and the rows start with the same
    // record. The text is copied into a string of its own.
    const int id = session().feed.subscribe(
        [&published](const feed::Record &r) { published.emplace_back(r.decoded); });
    connect();
    const int raw = panel(PANEL_RAW);
    SetCtrlVal(raw, RAW_TEXT, "81 09 04 00 FF");
    commit(raw, RAW_SEND);
    EXPECT_EQ(sent(5), support::hex("81 09 04 00 FF"));
    reply(support::hex("90 50 02 FF"));
    // The next send discards what was not read yet: the answer is read first.
    ASSERT_TRUE(waitFor([&] { return rowsShown() == 2; }, 5000));
    SetCtrlVal(raw, RAW_TEXT, "81 01 04 07 02 FF");
    commit(raw, RAW_SEND);
    EXPECT_EQ(sent(6), support::hex("81 01 04 07 02 FF"));
    // Two replies in one piece: the acknowledgement becomes row 3 and the error row 4.
    reply(support::hex("90 41 FF 90 60 02 FF"));
    ASSERT_TRUE(waitFor([&] { return rowsShown() == 5; }, 5000))
        << rowsShown() << " rows, " << published.size() << " published";
    session().feed.unsubscribe(id);
    ASSERT_EQ(published.size(), 5u);
    for (std::size_t row = 0; row < published.size(); ++row) {
        SCOPED_TRACE(published[row]);
        // The meaning stands last in a row's text, so the comparison with the end covers all of
        // it.
        EXPECT_TRUE(
            table()
                ->rowText(static_cast<long>(row))
                .endsWith(QStringLiteral("Meaning: ") + QString::fromStdString(published[row])));
    }
    EXPECT_NE(table()->rowText(1).indexOf(QStringLiteral("Power: on")), -1);
    EXPECT_EQ(trafficView()->rows.rowTone(4), platform::RowTone::Alert);
}

TEST_F(TrafficViewTest, StrayBytesBeforeAReplyShowAsANoiseRowWithTheirBytes) {
    connect();
    const int raw = panel(PANEL_RAW);
    SetCtrlVal(raw, RAW_TEXT, "81 01 04 07 02 FF");
    commit(raw, RAW_SEND);
    EXPECT_EQ(sent(6), support::hex("81 01 04 07 02 FF"));
    // Three stray bytes, then a whole acknowledgement. None of the three is 0xFF, so no message
    // ends among them, and the reply behind them must still be recognised.
    reply(support::hex("83 99 50 90 41 FF"));
    ASSERT_TRUE(waitFor([&] { return rowsShown() == 3; }, 5000)) << rowsShown() << " rows";
    const QString noise = table()->rowText(1);
    EXPECT_NE(noise.indexOf(QStringLiteral("noise")), -1) << noise.toStdString();
    EXPECT_NE(noise.indexOf(QStringLiteral("83 99 50")), -1) << noise.toStdString();
    EXPECT_TRUE(noise.endsWith(QStringLiteral("Meaning: noise: 3 bytes thrown away")))
        << noise.toStdString();
    EXPECT_EQ(trafficView()->rows.rowTone(1), platform::RowTone::Warning);
    EXPECT_NE(table()->rowText(2).indexOf(QStringLiteral("Acknowledge, socket 1")), -1);
}

TEST_F(TrafficViewTest, FollowsTheEndUntilTheOperatorScrollsUpAndAgainAtTheBottom) {
    publishSessions(20);
    // Following can be seen only when the rows overflow the table; twenty sessions make 320.
    ASSERT_GT(rowsShown(), static_cast<std::size_t>(table()->visibleRowCount()));
    EXPECT_TRUE(table()->following());
    EXPECT_TRUE(atEnd());
    table()->verticalScrollBar()->setValue(5);  // the operator scrolls up
    EXPECT_FALSE(table()->following());
    publishSessions(5);
    // Called for the refresh: the new rows must be in the table before its position is checked.
    rowsShown();
    // The scroll bar counts in rows, so the value 5 puts row 5 at the top, and rows added below
    // must not move it.
    EXPECT_EQ(table()->firstVisibleRow(), 5);
    EXPECT_FALSE(atEnd());
    table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());  // back down
    EXPECT_TRUE(table()->following());
    publishSessions(5);
    rowsShown();
    EXPECT_TRUE(atEnd());
    // The last row touches the bottom: the first visible row plus the visible count is the number
    // of rows.
    EXPECT_EQ(table()->firstVisibleRow() + table()->visibleRowCount(),
              static_cast<long>(table()->rowCount()));
}

TEST_F(TrafficViewTest, EndKeyAndFollowButtonFollowTheEndAgain) {
    publishSessions(20);
    rowsShown();
    table()->verticalScrollBar()->setValue(0);
    // Were the table still following here, the End key would prove nothing.
    ASSERT_FALSE(table()->following());
    QTest::keyClick(table(), Qt::Key_End);
    EXPECT_TRUE(table()->following());
    table()->verticalScrollBar()->setValue(0);
    commit(traffic_, TRAFFIC_FOLLOW);
    EXPECT_TRUE(table()->following());
    EXPECT_TRUE(atEnd());
}

TEST_F(TrafficViewTest, CameraFilterShowsThatCameraOnly) {
    publishSessions(3);
    operate(traffic_, TRAFFIC_CAMERA, 2);
    // Camera 2 has four rows in a session, 5 to 8.
    EXPECT_EQ(rowsShown(), 3u * 4u);
    for (long row = 0; row < static_cast<long>(table()->rowCount()); ++row)
        EXPECT_NE(table()->rowText(row).indexOf(QStringLiteral("Camera: 2,")), -1);
    operate(traffic_, TRAFFIC_KIND, static_cast<int>(feed::Kind::Error));
    // Both filters hold together. A session has two errors, but just one of them, row 8, is from
    // camera 2.
    EXPECT_EQ(rowsShown(), 3u);
    operate(traffic_, TRAFFIC_CAMERA, kTrafficAll);
    operate(traffic_, TRAFFIC_KIND, kTrafficAll);
    operate(traffic_, TRAFFIC_DIRECTION, 0);
    // Choice 0 is the sent direction, and seven of the sixteen messages are sent.
    EXPECT_EQ(rowsShown(), 3u * 7u);
}

TEST_F(TrafficViewTest, ErrorsStandOutByToneAndNotOnlyByColour) {
    publishSessions(1);
    rowsShown();
    // Row numbers are those of the sample session, as one copy was published and no filter is set.
    TrafficRows &rows = trafficView()->rows;
    EXPECT_EQ(rows.rowTone(8), platform::RowTone::Alert);     // a0 60 02 ff
    EXPECT_EQ(rows.rowTone(14), platform::RowTone::Warning);  // garbage
    EXPECT_EQ(rows.rowTone(0), platform::RowTone::Blue);
    EXPECT_NE(rows.rowTone(1), rows.rowTone(2));  // acknowledge and completion differ
}

TEST_F(TrafficViewTest, NextAndPreviousFindFromTheCurrentRow) {
    publishSessions(2);
    rowsShown();
    // Searches start from the table's current row, so it is set to a known place.
    SetTableCurrentRow(traffic_, TRAFFIC_ROWS, 0);
    SetCtrlVal(traffic_, TRAFFIC_SEARCH, "power: on");
    commit(traffic_, TRAFFIC_FIND_NEXT);
    long row = -1;
    EXPECT_TRUE(waitFor([&] {
        GetTableCurrentRow(traffic_, TRAFFIC_ROWS, row);
        return row == 4;
    }));
    commit(traffic_, TRAFFIC_FIND_NEXT);
    EXPECT_TRUE(waitFor([&] {
        GetTableCurrentRow(traffic_, TRAFFIC_ROWS, row);
        // The second session starts at row 16, and its "Power: on" is again the fifth row, so 20.
        // Row 11 is an answer as well, but to nothing asked, and does not match.
        return row == 16 + 4;
    }));
    commit(traffic_, TRAFFIC_FIND_PREVIOUS);
    EXPECT_TRUE(waitFor([&] {
        GetTableCurrentRow(traffic_, TRAFFIC_ROWS, row);
        return row == 4;
    }));
}

TEST_F(TrafficViewTest, ClearForgetsTheRowsButNotTheLog) {
    publishSessions(2);
    ShowMessage("a line of the log\n");
    commit(traffic_, TRAFFIC_CLEAR);
    EXPECT_EQ(rowsShown(), 0u);
    EXPECT_NE(log().find("a line of the log"), std::string::npos);
    // The view must go on taking records after a clear and show just the new ones.
    publishSessions(1);
    EXPECT_EQ(rowsShown(), sampleSession().size());
}

TEST_F(TrafficViewTest, ExportWritesTheRowsShownToTheChosenFile) {
    publishSessions(2);
    operate(traffic_, TRAFFIC_KIND, static_cast<int>(feed::Kind::Error));
    const fs::path path = fs::current_path() / "errors.jsonl";
    // The answer to the file dialog is queued before the button is pressed, because the dialog is
    // asked for during the commit.
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, path.string()});
    commit(traffic_, TRAFFIC_EXPORT_JSONL);
    // The file is read as soon as it exists, which relies on the export giving it its final name
    // at the end.
    ASSERT_TRUE(waitFor([&] { return fs::exists(path); }));
    const std::string text = readFile(path);
    // Two errors in each of two sessions; JSON lines have no header to count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.find("\"kind\":\"error\""), std::string::npos);
    EXPECT_EQ(text.find("\"kind\":\"command\""), std::string::npos);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].buttonLabel, VAL_SAVE_BUTTON);
    EXPECT_TRUE(popups.empty());
}

TEST_F(TrafficViewTest, ExportIntoAMissingFolderTellsWhyAndLeavesNoFile) {
    publishSessions(1);
    const fs::path folder = fs::current_path() / "missing";
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, (folder / "rows.csv").string()});
    commit(traffic_, TRAFFIC_EXPORT_CSV);
    // There is no waiting here: a file that cannot be opened is reported while the button's commit
    // is still running.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Export");
    EXPECT_NE(popups[0].text.find("Cannot write " + (folder / "rows.csv").string()),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TrafficViewTest, LongExportGoesInStepsAndStopLeavesNoFile) {
    publishSessions(5000);  // 80000 rows: more than one step
    const fs::path path = fs::current_path() / "all.csv";
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, path.string()});
    commit(traffic_, TRAFFIC_EXPORT_CSV);
    // Still running when the commit returns, which shows that the rows were not written in one go
    // and leaves something to stop.
    ASSERT_TRUE(trafficView()->exporter.running());
    commit(traffic_, TRAFFIC_STOP);
    settle(50);
    EXPECT_FALSE(trafficView()->exporter.running());
    EXPECT_TRUE(fs::is_empty(fs::current_path()) || !fs::exists(path));
    // Stopping must take away the working file too, which has the chosen name with ".part" added.
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
    // A second export to the same path shows that the exporter can be used again after a stop.
    fileAnswers.push_back({VAL_NEW_FILE_SELECTED, path.string()});
    commit(traffic_, TRAFFIC_EXPORT_CSV);
    ASSERT_TRUE(waitFor([&] { return fs::exists(path); }, 20000));
    const std::string text = readFile(path);
    // 5000 * 16 = 80000 rows and the header line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 80001);
}

TEST_F(TrafficViewTest, PlacementChoiceIsRememberedInTheViewFile) {
    QWidget *window = mainWindow();
    EXPECT_NE(window->findChild<QTabWidget *>(QStringLiteral("main.log.besideTabs")), nullptr)
        << "a tab beside the log at first";
    const int bar = GetPanelMenuBar(mainPanel);
    // The menu's callback is called directly with the item's id, as choosing the item would do.
    TrafficPlacement(bar, MENUBAR_TRAFFIC_DOCK, nullptr, mainPanel);
    auto *dock = window->findChild<QDockWidget *>(QStringLiteral("traffic.dock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget()->objectName(), QStringLiteral("traffic"));
    EXPECT_NE(readFile(kViewFileName).find("Placement = \"dock\""), std::string::npos)
        << readFile(kViewFileName);
    int checked = 0;
    GetMenuBarAttribute(bar, MENUBAR_TRAFFIC_DOCK, ATTR_CHECKED, checked);
    EXPECT_EQ(checked, 1);

    removeTrafficView();  // the program ends and starts again
    // A new main panel gets a new id, so mainPanel, traffic_ and the widget pointers taken so far
    // all have to be fetched again before they are used.
    DiscardPanel(mainPanel);
    settle(20);
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
    installTrafficView(mainPanel);
    traffic_ = panel(PANEL_TRAFFIC);
    window = mainWindow();
    window->show();
    settle(20);
    // Nobody has chosen the dock since the restart, so finding it means the placement was read
    // back from the view file.
    dock = window->findChild<QDockWidget *>(QStringLiteral("traffic.dock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());

    TrafficPlacement(GetPanelMenuBar(mainPanel), MENUBAR_TRAFFIC_TAB, nullptr, mainPanel);
    settle(20);
    EXPECT_NE(readFile(kViewFileName).find("Placement = \"tab\""), std::string::npos);
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("main.log.besideTabs"));
    ASSERT_NE(tabs, nullptr);
    // The log and the traffic panel have one page each.
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Traffic"));
}

TEST_F(TrafficViewTest, TabPageOfTheLogShowsTheLogAloneUnderTheGroupTitle) {
    auto *tabs = mainWindow()->findChild<QTabWidget *>(QStringLiteral("main.log.besideTabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    settle(20);
    QWidget *view = platform::UiRegistry::instance().panel(traffic_)->widget;
    EXPECT_FALSE(view->isVisible()) << "the traffic panel must not show through the log's page";
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Message log (right-click to clear)"));
    // The page of the log is its group box itself. The pointer is used again below, after the tabs
    // are gone.
    auto *group = qobject_cast<QGroupBox *>(tabs->widget(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QString()) << "the tab carries the title, once";
    tabs->setCurrentIndex(1);
    settle(20);
    EXPECT_TRUE(view->isVisible());

    TrafficPlacement(GetPanelMenuBar(mainPanel), MENUBAR_TRAFFIC_DOCK, nullptr, mainPanel);
    settle(20);
    // Without a tab to carry it, the title goes back to the group box.
    EXPECT_EQ(group->title(), QStringLiteral("Message log (right-click to clear)"));
    EXPECT_EQ(mainWindow()->findChild<QTabWidget *>(QStringLiteral("main.log.besideTabs")),
              nullptr);
}

TEST_F(TrafficViewTest, TableTellsAssistiveToolsItsNameAndTheCurrentRow) {
    publishSessions(1);
    rowsShown();
    EXPECT_EQ(table()->accessibleName(), QStringLiteral("Messages"));
    SetTableCurrentRow(traffic_, TRAFFIC_ROWS, 4);
    const QString description = table()->accessibleDescription();
    // Rows are counted from 1 for the listener, so index 4 is read out as row 5.
    EXPECT_TRUE(description.startsWith(QStringLiteral("Row 5 of 16: Time: ")))
        << description.toStdString();
    EXPECT_NE(description.indexOf(QStringLiteral("Meaning: Power: on")), -1)
        << description.toStdString();
    QTest::keyClick(table(), Qt::Key_Up);
    // Moving by keyboard must renew the description as well, not just setting the row from the
    // program.
    EXPECT_TRUE(table()->accessibleDescription().startsWith(QStringLiteral("Row 4 of 16")));
    auto *find = mainWindow()->findChild<QWidget *>(QStringLiteral("traffic.search"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->accessibleName(), QStringLiteral("Find"));
}

TEST_F(TrafficViewTest, ViewFileIsNotTheSettingsFile) {
    const int bar = GetPanelMenuBar(mainPanel);
    TrafficPlacement(bar, MENUBAR_TRAFFIC_DOCK, nullptr, mainPanel);
    // Choosing a placement makes the program write its view file, and that must not bring a
    // settings file into being.
    EXPECT_FALSE(fs::exists("setup.ini"));
    EXPECT_TRUE(fs::exists(kViewFileName));
}

}  // namespace
