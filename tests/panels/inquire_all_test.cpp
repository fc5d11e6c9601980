// Inquire all through the window as the operator uses it: every inquiry asked of the selected
// camera on a real pseudo-terminal (the built-in simulated chain, or a scripted camera), the
// answers in the Inquire all window's table, snapshots saved and compared against a golden
// file whose exclusions are kept in it.
#include <QFile>
#include <string>

#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/simulation.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/inquire_all_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "sim/net/net_driver.h"
#include "snapshot/snapshot.h"
#include "station/inquiry_sequence.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"
#include "visca/replies.h"

namespace {

// Taken from the inquiry sequence itself, so the expected counts follow when inquiries are added
// or removed.
const std::size_t kInquiries = station::allInquiries().size();

// Drives the window through its controls and reads results back from the table and status text. A
// test usually calls simulate(), connect(), selectCamera() and runToEnd() in that order, so that
// the port is mapped to the chain before it is opened.
class InquireAllWindow : public support::AppFixture {
protected:
    // The base fixture is torn down first, while the simulated chain still exists. The chain is
    // stopped only if simulate() got it started.
    void TearDown() override {
        AppFixture::TearDown();
        if (simulated_) stopSimulatedChain();
    }

    // Maps port 1 to a simulated chain of `cameras`, camera `silent` (1..) never answering.
    void simulate(int cameras, int silent = 0) {
        sim::ChainConfig config;
        config.cameras = cameras;
        // `silent` counts from 1 and the fault list from 0, so silent camera 2 is faults[1]. With
        // 0 every camera answers.
        if (silent > 0) config.faults[static_cast<size_t>(silent - 1)].silent = true;
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, and simulated_ then stays
        // false.
        ASSERT_FALSE(startSimulatedChain(config, error).empty()) << error;
        simulated_ = true;
    }

    void selectCamera(int address) { SetCtrlVal(mainPanel, MAIN_DEVICE, address); }
    void inquireAll() { commit(panel(PANEL_INQUIRY), INQ_ALL); }

    int window() const { return panel(PANEL_INQUIRE_ALL); }
    // Null when the table control is not registered or its widget is of another type. rows(),
    // row() and status() use the result unchecked, so while the window may not be open yet, test
    // pane() first as statusHas() does.
    platform::TablePane *pane() const {
        platform::ControlRec *c = platform::UiRegistry::instance().control(window(), ALL_TABLE);
        return c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
    }
    std::size_t rows() const {
        // Brings the table up to date before counting. row() does not do this itself, so call
        // rows() first when answers may still be arriving.
        pane()->table()->refreshNow();
        return pane()->table()->rowCount();
    }
    std::string row(long at) const { return pane()->table()->rowText(at).toStdString(); }
    std::string status() const { return pane()->status()->text().toStdString(); }
    bool statusHas(const std::string &text) const {
        return window() > 0 && pane() && status().find(text) != std::string::npos;
    }
    // The row whose inquiry column reads `name`, -1 when none.
    long rowNamed(const std::string &name) const {
        // The text must match from the start of the row, and the comma after the name keeps a name
        // from matching a longer one that begins the same way.
        for (long r = 0; r < static_cast<long>(rows()); ++r)
            if (row(r).rfind("Inquiry: " + name + ",", 0) == 0) return r;
        return -1;
    }

    // The end is recognised by the summary in the status, such as "inquiries of camera 2: ...". A
    // stopped run reads "stopped after" instead, so this helper suits only runs left to finish.
    void runToEnd() {
        inquireAll();
        ASSERT_TRUE(waitFor([this] { return statusHas(" inquiries of camera "); }, 60000))
            << (window() > 0 ? status() : "no window");
    }

    std::string path(const char *name) const { return workDir_ + "/" + name; }
    // Queues the answer to a file dialog, so it has to be called before the commit that opens the
    // dialog.
    void answerFileDialog(const std::string &file) {
        fileAnswers.push_back({VAL_NEW_FILE_SELECTED, file});
    }
    snapshot::Snapshot readSnapshot(const std::string &file) const {
        snapshot::Snapshot s;
        std::string error;
        EXPECT_TRUE(snapshot::readFile(file, s, error)) << error;
        return s;
    }
    void writeSnapshot(const std::string &file, const snapshot::Snapshot &s) const {
        std::string error;
        ASSERT_TRUE(snapshot::writeFile(file, s, error)) << error;
    }
    // Looks up by the key stored in the file, such as "zoom-position", whereas rowNamed() takes
    // the name shown in the table, "Zoom position". It throws on an unknown key, so a test cannot
    // go on with a row that does not exist.
    snapshot::Row &rowOf(snapshot::Snapshot &s, const std::string &inquiry) const {
        for (snapshot::Row &r : s.rows)
            if (r.inquiry == inquiry) return r;
        throw std::runtime_error("no row " + inquiry);
    }

    bool simulated_ = false;
};

TEST_F(InquireAllWindow, AsksEveryInquiryOfTheSelectedCameraAndShowsEachAnswer) {
    simulate(3);
    connect();
    selectCamera(2);
    runToEnd();
    EXPECT_EQ(rows(), kInquiries);
    // With every inquiry answered, the total and the answered count are the same number.
    EXPECT_NE(status().find(std::to_string(kInquiries) + " inquiries of camera 2: " +
                            std::to_string(kInquiries) + " answered, 0 errors, 0 no answer"),
              std::string::npos)
        << status();
    // A0 is the reply address of camera 2: 0x80 plus 2 times 0x10. The expected text stops in the
    // middle of the third byte, so its last digit is left open.
    EXPECT_EQ(row(rowNamed("Power")).rfind("Inquiry: Power, Raw answer: A0 50 0", 0), 0u) << row(0);
    EXPECT_NE(row(rowNamed("Version")).find("Meaning: vendor 0x0020"), std::string::npos);
    // Each frame is in the message log like any other inquiry, the answers after it.
    const std::string text = log();
    EXPECT_NE(text.find("=========  Get Inquiry  =========\nSend : 82  09  04  00  FF  \n"),
              std::string::npos)
        << text.substr(0, 400);
    // The answer must follow its own frame directly, which shows that the log keeps each question
    // and answer together.
    EXPECT_NE(text.find("Send : 82  09  00  02  FF  \nA0 50 00 20 04 0E"), std::string::npos);
}

TEST_F(InquireAllWindow, SilentCameraRowsSayNoAnswerAndStopEndsTheRun) {
    simulate(2, 1);
    connect();
    selectCamera(1);
    inquireAll();
    // A second row proves that the run moves on after an inquiry without an answer, instead of
    // waiting on the first.
    ASSERT_TRUE(waitFor([this] { return pane() && rows() >= 2; }, 10000));
    EXPECT_NE(row(0).find("Raw answer: , Meaning: no answer"), std::string::npos) << row(0);
    commit(window(), ALL_STOP);
    ASSERT_TRUE(waitFor([this] { return statusHas("stopped after"); }, 3000)) << status();
    // Counted only once the status reports the stop, since a row could still be added before that.
    // The pause below then gives a run that had not really ended time to add another.
    const std::size_t shown = rows();
    EXPECT_LT(shown, kInquiries);
    settle(1500);
    EXPECT_EQ(rows(), shown) << "nothing is asked after Stop";
    // Stop is dimmed once there is no run left to stop.
    int dimmed = 0;
    GetCtrlAttribute(window(), ALL_STOP, ATTR_DIMMED, dimmed);
    EXPECT_EQ(dimmed, 1);
    // A stopped run is no snapshot.
    commit(window(), ALL_SAVE);
    ASSERT_FALSE(popups.empty());
    EXPECT_NE(popups.back().text.find("No complete snapshot"), std::string::npos);
}

// While the inquiries run they have the line to themselves: a single inquiry pressed meanwhile
// is refused with the reason (its answer could be taken for the run's), and once the run has
// ended the same button sends again.
TEST_F(InquireAllWindow, PanelInquiryDuringTheRunIsRefusedAndSendsAfterIt) {
    // Camera 2 never answers, which keeps the run going long enough for the button to be pressed
    // in the middle of it.
    simulate(2, 2);
    connect();
    selectCamera(2);
    inquireAll();
    ASSERT_TRUE(waitFor([this] { return pane() && rows() >= 1; }, 10000));
    commit(panel(PANEL_INQUIRY), INQ_POWER);
    const std::string refused = "Frame not sent: the inquiry run is using the line (stop it first)";
    ASSERT_TRUE(waitFor([&] { return log().find(refused) != std::string::npos; }, 3000)) << log();
    commit(window(), ALL_STOP);
    ASSERT_TRUE(waitFor([this] { return statusHas("stopped after"); }, 3000)) << status();
    // Changing to camera 1 makes the later frame recognisable: the run's own frames begin with 82,
    // so 81 09 04 00 FF can only come from the button.
    selectCamera(1);
    commit(panel(PANEL_INQUIRY), INQ_POWER);
    EXPECT_TRUE(waitFor(
        [this] { return log().find("Send : 81  09  04  00  FF") != std::string::npos; }, 3000))
        << log();
}

// A camera scripted on the far end of the line: each inquiry gets the error reply 90 60 02.
TEST_F(InquireAllWindow, ErrorReplyShowsTheErrorNamed) {
    connect();
    selectCamera(1);
    inquireAll();
    support::Bytes pending;
    std::size_t replied = 0;
    const bool done = waitFor(
        [&] {
            // The condition passed to waitFor also plays the camera: each time it is polled it
            // reads what has arrived and answers every FF, the end of a frame. Without this
            // polling no reply would be sent. A frame split over two reads still gets just one
            // reply.
            for (std::uint8_t byte : pty().read(64, 1)) {
                pending.push_back(byte);
                if (byte != 0xFF) continue;
                pending.clear();
                // 90 is the reply address of camera 1, so it has to agree with the camera selected
                // above.
                reply(support::hex("90 60 02 FF"));
                ++replied;
            }
            return statusHas(" inquiries of camera ");
        },
        60000);
    ASSERT_TRUE(done) << status();
    // As many replies as inquiries means that an error reply does not make the run ask again.
    EXPECT_EQ(replied, kInquiries);
    EXPECT_NE(status().find("0 answered, " + std::to_string(kInquiries) + " errors"),
              std::string::npos)
        << status();
    // The error is named from the third byte of the reply, 02. Golden and Verdict are empty
    // because no golden file was chosen.
    EXPECT_EQ(row(0), std::string("Inquiry: Power, Raw answer: 90 60 02 FF, Meaning: ") +
                          visca::errorName(0x02) + ", Golden: , Verdict: ");
}

TEST_F(InquireAllWindow, InquireAllWithThePortClosedAsksNothing) {
    inquireAll();
    // Exactly one popup: the run is refused as a whole, not once per inquiry.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_TRUE(sentQuiet(100).empty());
}

TEST_F(InquireAllWindow, SaveWritesTheSnapshotOfTheCamera) {
    simulate(2);
    connect();
    selectCamera(2);
    runToEnd();
    answerFileDialog(path("unit.json"));
    commit(window(), ALL_SAVE);
    const snapshot::Snapshot saved = readSnapshot(path("unit.json"));
    EXPECT_EQ(saved.camera, 2);
    EXPECT_EQ(saved.rows.size(), kInquiries);
    // rowOf() takes a non-const snapshot. As `saved` is declared const, the row may only be read
    // through this cast; writing to it would be undefined behaviour.
    EXPECT_EQ(rowOf(const_cast<snapshot::Snapshot &>(saved), "power").outcome, "answered");
    EXPECT_TRUE(statusHas("saved to " + path("unit.json"))) << status();
}

// With a network camera chosen in the camera link ring, Inquire all asks it, not the main
// port's chain (whose camera here never answers), and its snapshot holds its answers.
TEST_F(InquireAllWindow, SnapshotOfTheChosenNetworkCamera) {
    // The only camera on the main port is silent, so an answered row can only have come from the
    // network camera.
    simulate(1, 1);
    connect();
    sim::ChainConfig one;
    one.cameras = 1;
    sim::NetDriver camera(one, {.kind = sim::NetKind::Tcp});
    camera.start();
    SetCtrlVal(mainPanel, MAIN_CONNECTION, camera.deviceNames().front().c_str());
    commit(mainPanel, MAIN_ADDLINK);
    // A popup here would mean the link was not added, and the run would then ask the wrong camera.
    ASSERT_TRUE(popups.empty()) << popups[0].text;
    runToEnd();
    answerFileDialog(path("network.json"));
    commit(window(), ALL_SAVE);
    snapshot::Snapshot saved = readSnapshot(path("network.json"));
    EXPECT_EQ(saved.rows.size(), kInquiries);
    EXPECT_EQ(rowOf(saved, "power").outcome, "answered");
    EXPECT_EQ(rowOf(saved, "version").outcome, "answered");
    // The link is closed while the network camera still exists, as `camera` is destroyed when the
    // test returns.
    closeExtraLinks();
}

// Compares the camera against a golden file changed so that each verdict appears once.
class InquireAllCompared : public InquireAllWindow {
protected:
    // The camera is run once and its snapshot becomes the golden file, which is then edited and
    // loaded against the rows still in the window. Untouched rows therefore come out the same, and
    // the edits below account for every other verdict.
    void SetUp() override {
        InquireAllWindow::SetUp();
        simulate(1);
        connect();
        runToEnd();
        answerFileDialog(path("golden.json"));
        commit(window(), ALL_SAVE);
        snapshot::Snapshot golden = readSnapshot(path("golden.json"));
        // The answer decides the verdict and the meaning is what the Golden column shows. Mute has
        // only its answer changed, and that is enough to make it different once it is no longer
        // excluded.
        rowOf(golden, "zoom-position").answer = "01 02 03 04";
        rowOf(golden, "zoom-position").meaning = "elsewhere";
        rowOf(golden, "mute").answer = "99";
        golden.excluded = {"mute"};
        // A row that the camera's run cannot contain, which gives the missing verdict.
        golden.rows.push_back({"made-up", "Made-up inquiry", "answered", "90 50 01 FF", "01", "1"});
        writeSnapshot(path("golden.json"), golden);
        answerFileDialog(path("golden.json"));
        commit(window(), ALL_GOLDEN);
    }
};

TEST_F(InquireAllCompared, RowsAreMarkedSameDifferentMissingAndExcluded) {
    // The row found only in the golden file gets a table row of its own.
    ASSERT_EQ(rows(), kInquiries + 1);
    EXPECT_NE(row(rowNamed("Zoom position")).find("Golden: elsewhere, Verdict: different"),
              std::string::npos)
        << row(rowNamed("Zoom position"));
    EXPECT_NE(row(rowNamed("Mute")).find("Verdict: excluded"), std::string::npos);
    EXPECT_NE(
        row(rowNamed("Made-up inquiry"))
            .find("Raw answer: , Meaning: (not in the snapshot), Golden: 1, Verdict: missing"),
        std::string::npos)
        << row(rowNamed("Made-up inquiry"));
    EXPECT_NE(row(rowNamed("Power")).find("Verdict: same"), std::string::npos);
    // Of the camera's inquiries, zoom position differs and mute is excluded, which leaves
    // kInquiries - 2 the same. The missing row is not one of them, so the four figures add up to
    // kInquiries + 1.
    EXPECT_TRUE(statusHas("FAIL: 1 different, 1 missing, " + std::to_string(kInquiries - 2) +
                          " same, 1 excluded"))
        << status();
}

TEST_F(InquireAllCompared, ExcludingRowsIsKeptInTheGoldenFileAndTurnsTheVerdict) {
    // The same button works both ways: zoom position and the made-up row become excluded, while
    // Mute, excluded from the start, is counted again.
    for (const char *name : {"Zoom position", "Made-up inquiry", "Mute"}) {
        SetTableCurrentRow(window(), ALL_TABLE, rowNamed(name));
        commit(window(), ALL_EXCLUDE);
    }
    // Read back from disk, with no save in between, to show that each press writes the golden
    // file.
    const snapshot::Snapshot golden = readSnapshot(path("golden.json"));
    EXPECT_EQ(golden.excluded, (std::vector<std::string>{"zoom-position", "made-up"}))
        << "Mute was taken back in";
    EXPECT_NE(row(rowNamed("Mute")).find("Verdict: different"), std::string::npos);
    EXPECT_TRUE(statusHas("mute taken back in, kept in " + path("golden.json"))) << status();
    // The one difference is now Mute; the zoom position no longer counts.
    EXPECT_TRUE(statusHas("FAIL: 1 different,")) << status();
    SetTableCurrentRow(window(), ALL_TABLE, rowNamed("Mute"));
    commit(window(), ALL_EXCLUDE);
    // With Mute excluded again nothing different or missing is left to count, so the verdict turns
    // to PASS.
    EXPECT_TRUE(statusHas("PASS: " + std::to_string(kInquiries - 2) + " same, 3 excluded"))
        << status();
}

TEST_F(InquireAllCompared, OpenedSnapshotIsComparedInPlaceOfTheCamera) {
    snapshot::Snapshot other = readSnapshot(path("golden.json"));
    rowOf(other, "zoom-position").answer = "01 02 03 04";
    rowOf(other, "zoom-position").meaning = "elsewhere";
    // The opened copy keeps the made-up row and the golden answers, so it passes through equal
    // rows and needs no exclusions of its own.
    other.excluded.clear();
    writeSnapshot(path("other.json"), other);
    answerFileDialog(path("other.json"));
    commit(window(), ALL_OPEN);
    EXPECT_NE(row(rowNamed("Zoom position")).find("Verdict: same"), std::string::npos)
        << row(rowNamed("Zoom position"));
    EXPECT_NE(row(rowNamed("Made-up inquiry")).find("Verdict: same"), std::string::npos);
    EXPECT_TRUE(statusHas("PASS:")) << status();
}

TEST_F(InquireAllWindow, UnreadableGoldenFileIsNamedAndNothingChanges) {
    QFile bad(QString::fromStdString(path("bad.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ not json");
    bad.close();
    // Opens the window without running anything, so the table is empty before the file is tried
    // and must still be empty afterwards.
    commit(panel(PANEL_INQUIRY), INQ_ALL_SHOW);
    answerFileDialog(path("bad.json"));
    commit(window(), ALL_GOLDEN);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Inquire all");
    EXPECT_NE(popups[0].text.find("bad.json: not JSON"), std::string::npos) << popups[0].text;
    EXPECT_EQ(rows(), 0u);
}

}  // namespace

namespace {

TEST_F(InquireAllCompared, TestReportHasOneTestCaseAnInquiry) {
    answerFileDialog(path("report.xml"));
    commit(window(), ALL_REPORT);
    ASSERT_TRUE(popups.empty()) << popups.front().text;
    const std::string xml = support::readFile(path("report.xml"));
    std::size_t cases = 0;
    // Each search starts one character past the last match, so no element is counted twice. The
    // space in the pattern limits it to opening tags.
    for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
         at = xml.find("<testcase ", at + 1))
        ++cases;
    EXPECT_EQ(cases, kInquiries + 1);
    // The two failures are the different zoom position and the missing made-up row. The excluded
    // mute row has a test case but is not a failure.
    EXPECT_NE(xml.find("failures=\"2\""), std::string::npos) << xml.substr(0, 600);
    EXPECT_NE(xml.find("missing: golden 1, no answer to compare"), std::string::npos);
    EXPECT_TRUE(statusHas("Test report of " + std::to_string(kInquiries + 1) +
                          " inquiries saved to " + path("report.xml")))
        << status();
}

TEST_F(InquireAllWindow, TestReportWithoutAComparisonWritesNothing) {
    commit(panel(PANEL_INQUIRY), INQ_ALL_SHOW);
    // A file name is ready, so if the report went ahead it would have somewhere to be written, and
    // the check for the file below would catch it.
    answerFileDialog(path("report.xml"));
    commit(window(), ALL_REPORT);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].text.find("No comparison to report"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("report.xml"))));
}

}  // namespace
