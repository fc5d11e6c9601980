// Recorded runs in the results store: every run is there with its cameras' tallies, and a
// run that a program which is gone left running is shown at the next start and resumed.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "burnin/runin_recording.h"
#include "burnin/virtual_chain.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"
#include "results/recorder.h"
#include "results/store.h"
#include "tests/app/window_warning.h"
#include "tests/burnin/recorded_fixture.h"

namespace {

// The stored cameras are expected in address order, so index 0 is address 1 and index 2 is address
// 3.
constexpr int kCameras = 3;

// Every test starts from a connected chain of three cameras and a run set to end after four
// cycles, stored in a file of the test's own work folder.
class RunInStore : public burnin_test::RecordedFixture {
protected:
    void SetUp() override {
        RecordedFixture::SetUp();
        location_ = workDir_ + "/results.sqlite";
        // The location must be set before a run starts, because the run is written there and the
        // tests later open that same file themselves.
        burnin::setResultsLocation(location_);
        startChain(burnin_test::chainOf(kCameras));
        // The end condition is chosen first and its count second; together they are stored as the
        // text "4 cycles".
        operate(runIn_, RUNIN_END, kRunInEndCycles);
        operate(runIn_, RUNIN_CYCLES, 4);
    }

    std::string location_;
};

TEST_F(RunInStore, EveryRunIsStoredWithItsCamerasTallies) {
    press(RUNIN_START);
    runToTheEnd();
    const burnin::RunInRun &run = *burnin::lastRunIn();
    // Closing comes before the test opens the file, so the stored counters are final when they are
    // compared with those in memory.
    burnin::closeRecorder();  // writes what is pending

    results::Store store(location_);
    ASSERT_TRUE(store.ok()) << store.error();
    const std::vector<results::RunInfo> runs = store.listRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].id, run.storeId());
    EXPECT_EQ(runs[0].kind, "run-in");
    EXPECT_EQ(runs[0].state, results::RunState::Finished);
    EXPECT_EQ(runs[0].endCondition, "4 cycles");
    EXPECT_EQ(runs[0].cycles, 4);
    const std::optional<results::StoredRun> stored = store.loadRun(runs[0].id);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->cameras.size(), static_cast<size_t>(kCameras));
    for (int a = 0; a < kCameras; ++a) {
        EXPECT_EQ(stored->cameras[a].unit().address, a + 1);
        EXPECT_EQ(stored->cameras[a].counters().sent, run.tallies()[a].counters().sent);
        EXPECT_EQ(stored->cameras[a].counters().ackInTime, run.tallies()[a].counters().ackInTime);
    }
}

// The run is cut off after two of its four cycles, its row is made to look like that of a dead
// process, and resuming must finish that same run.
TEST_F(RunInStore, RunLeftRunningByAGoneProgramIsShownAndResumed) {
    press(RUNIN_START);
    chain_->runTicks([] { return burnin::lastRunIn()->cycles() >= 2; }, 10000);
    const std::int64_t id = burnin::lastRunIn()->storeId();
    // The id and the sent count are copied as plain values, because the run object they come from
    // is given up by the reset below.
    const std::int64_t sentBefore = burnin::lastRunIn()->tallies()[0].counters().sent;
    burnin::recordProgress(*burnin::activeRun(), true);
    burnin::closeRecorder();
    burnin::resetRunIn();  // the program is gone without ending its run
    {
        // The connection has its own name and scope: Qt wants each QSqlDatabase and QSqlQuery
        // using a connection destroyed before removeDatabase is called on it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "gone");
        db.setDatabaseName(QString::fromStdString(location_));
        ASSERT_TRUE(db.open());
        QSqlQuery gone(db);
        ASSERT_TRUE(gone.exec("UPDATE runs SET pid = 2147483600"));  // no such process
    }
    QSqlDatabase::removeDatabase("gone");

    // The interrupted run may not be listed at once, so the test polls for it before asking to
    // show it.
    ASSERT_TRUE(waitFor([] { return !burnin::recorder().interruptedRuns().empty(); }, 10000));
    ASSERT_TRUE(burnin::showInterruptedRunIn());
    EXPECT_EQ(burnin::lastRunIn()->info().state, results::RunState::Interrupted);
    EXPECT_EQ(burnin::lastRunIn()->cycles(), 2);
    EXPECT_EQ(burnin::lastRunIn()->tallies()[0].counters().sent, sentBefore);

    press(RUNIN_RESUME);
    ASSERT_NE(burnin::activeRun(), nullptr) << (popups.empty() ? "" : popups.back().text);
    runToTheEnd();
    const burnin::RunInRun &run = *burnin::lastRunIn();
    EXPECT_EQ(run.storeId(), id);
    EXPECT_EQ(run.cycles(), 4);
    // The counter goes on from the stored value instead of restarting at zero, so it must end
    // above the count at the interruption.
    EXPECT_GT(run.tallies()[0].counters().sent, sentBefore);
    burnin::closeRecorder();
    results::Store store(location_);
    const std::vector<results::RunInfo> runs = store.listRuns();
    // A resumed run keeps its id and its row; a second row would mean that resuming had started a
    // new run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].state, results::RunState::Finished);
    EXPECT_EQ(runs[0].cycles, 4);
}

// The line under the Run-in tab's results table.
std::string resultsStatus(int panel) {
    // A missing control or one that is not a table pane gives an empty text, so the caller's
    // search fails with a message instead of dereferencing null.
    platform::ControlRec *c = platform::UiRegistry::instance().control(panel, RUNIN_RESULTS);
    auto *pane = c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
    return pane ? pane->status()->text().toStdString() : "";
}

// A store that cannot be opened (here a folder not there yet) is said in red in the status bar
// and in the log while the run goes on; once the folder is there, the store gets the whole run.
TEST_F(RunInStore, AStoreThatCannotBeOpenedIsSaidInRedAndWrittenOnceItCanBe) {
    // SQLite creates a missing database file but not a missing folder, so opening this path fails
    // until the folder is made.
    const std::string folder = workDir_ + "/later";
    const std::string location = folder + "/results.sqlite";
    burnin::setResultsLocation(location);
    press(RUNIN_START);
    chain_->runTicks([] { return burnin::lastRunIn()->cycles() >= 1; }, 10000);
    ASSERT_TRUE(waitFor([] { return !support::windowWarning("results").empty(); }, 10000));
    const std::string warning = support::windowWarning("results");
    EXPECT_NE(warning.find(location), std::string::npos) << warning;
    EXPECT_NE(warning.find("cannot open"), std::string::npos) << warning;
    EXPECT_NE(log().find(warning), std::string::npos) << "the warning is in the log too";
    RunIn_RunSettings(runIn_, RUNIN_END, EVENT_COMMIT, nullptr, 0, 0);  // the table refreshed
    const std::string status = resultsStatus(runIn_);
    EXPECT_NE(status.find(location + " -- NOT WRITTEN: "), std::string::npos) << status;

    // The folder appears while the run is still going, after at least one cycle that could not be
    // written.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    runToTheEnd();
    ASSERT_TRUE(waitFor([] { return support::windowWarning("results").empty(); }, 10000));
    const burnin::RunInRun &run = *burnin::lastRunIn();
    burnin::closeRecorder();
    results::Store store(location);
    const std::optional<results::StoredRun> stored = store.loadRun(run.storeId());
    ASSERT_TRUE(stored) << store.error();
    EXPECT_EQ(stored->info.state, results::RunState::Finished);
    // Equal totals show that the commands sent before the store could be opened were written too,
    // not just the later ones.
    EXPECT_EQ(stored->cameras.at(0).counters().sent, run.tallies()[0].counters().sent);
}

}  // namespace
