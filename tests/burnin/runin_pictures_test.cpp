// The run-in tab's pictures follow the run: before one they say there is none, during and
// after it they are the figures of the chosen camera's tally (the first failed camera while
// none is chosen), drawn for the pictures' own sizes; the first failure's whole record can be
// read from its cell however narrow the column.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QTabWidget>
#include <QToolTip>

#include "app/quelvane.h"
#include "burnin/runin_control.h"
#include "burnin/runin_pictures.h"
#include "burnin/runin_run.h"
#include "burnin/runin_table.h"
#include "platform/picture.h"
#include "platform/row_source.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "resources/runin_panel.h"
#include "results/plot.h"
#include "results/plot_picture.h"
#include "tests/burnin/recorded_fixture.h"

namespace {

// Runs the run-in against a simulated chain of three cameras, the second of them usually silent,
// and compares what the panel's two picture controls hold with figures built directly from the
// same tallies. The fixture starts the run from the panel, and virtual time then carries it on.
// Small helpers reduce a picture to its words, its bars or its first difference from another. The
// expected figures and the table rows come from the last run, so a run must have been started
// before they are asked for.
constexpr int kCameras = 3;
// An address, counted from 1. Fault settings, tallies and table rows are counted from 0, so they
// take kFaulty - 1.
constexpr int kFaulty = 2;
constexpr int kPictures[] = {RUNIN_LATENCY_PICTURE, RUNIN_FAILURES_PICTURE};

using burnin_test::chainOf;

// Each text ends with a bar sign, so a search cannot match words that only meet where two shapes
// adjoin.
std::string texts(const platform::Picture &picture) {
    std::string out;
    for (const auto &s : picture.shapes)
        if (s.kind == platform::PictureShape::Kind::Text) out += s.text + "|";
    return out;
}

// Same shapes in the same places, or where the first difference is.
::testing::AssertionResult samePicture(const platform::Picture &a, const platform::Picture &b) {
    // Sizes come first: figures laid out for different sizes would differ nearly everywhere, and
    // the message would hide the cause.
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure()
               << "sizes " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    // The loop below indexes both lists by the length of the first, so the counts must be equal
    // before it starts.
    if (a.shapes.size() != b.shapes.size())
        return ::testing::AssertionFailure()
               << a.shapes.size() << " and " << b.shapes.size() << " shapes";
    for (std::size_t i = 0; i < a.shapes.size(); ++i) {
        const auto &x = a.shapes[i];
        const auto &y = b.shapes[i];
        // Points are compared exactly, without a tolerance, so both pictures must come from the
        // same tally at the same size.
        if (x.kind != y.kind || x.points != y.points || x.text != y.text || x.color != y.color)
            return ::testing::AssertionFailure()
                   << "shape " << i << " differs (" << x.text << " / " << y.text << ")";
    }
    return ::testing::AssertionSuccess();
}

int bars(const platform::Picture &picture) {
    int n = 0;
    for (const auto &s : picture.shapes)
        n += s.kind == platform::PictureShape::Kind::Bar ? 1 : 0;
    return n;
}

class RunInPictures : public burnin_test::RecordedFixture {
protected:
    // A failed call is reported but does not stop the test; the picture is then returned as it
    // stands.
    platform::Picture picture(int control) {
        platform::Picture p;
        EXPECT_EQ(GetCtrlPicture(runIn_, control, p), 0);
        return p;
    }
    int size(int control, int attribute) {
        int v = 0;
        GetCtrlAttribute(runIn_, control, attribute, v);
        return v;
    }
    // The figure the report draws of camera `address`, for the picture's size.
    platform::Picture expected(int control, int address) {
        // Address 1 is tally 0. at() throws for an address outside the run instead of reading past
        // the end.
        const results::Tally &t =
            burnin::lastRunIn()->tallies().at(static_cast<size_t>(address - 1));
        // The sizes are read at each call, so the expected figure follows a control that has been
        // resized.
        const int w = size(control, ATTR_WIDTH), h = size(control, ATTR_HEIGHT);
        // The subject is drawn into the figure and samePicture compares texts, so this wording
        // must equal the panel's.
        const std::string subject = "Camera " + std::to_string(address);
        return results::pictureOf(control == RUNIN_LATENCY_PICTURE
                                      ? results::latencyFigure(t, w, h, subject)
                                      : results::failuresFigure(t, w, h, subject));
    }
    // The fault and the end condition are in place before Start is pressed. On return the run is
    // under way, not finished.
    void startSilent(int cycles) {
        sim::ChainConfig config = chainOf(kCameras);
        config.faults[kFaulty - 1].silent = true;
        startChain(config);
        operate(runIn_, RUNIN_END, kRunInEndCycles);
        operate(runIn_, RUNIN_CYCLES, cycles);
        press(RUNIN_START);
        ASSERT_NE(burnin::activeRun(), nullptr) << log();
    }
    // Delivers the refresh timer's tick by hand, so the results are shown again at a known point
    // of the test.
    void refreshTick() {
        platform::UiRegistry::instance().deliver(runIn_, RUNIN_REFRESH, EVENT_TIMER_TICK);
    }
    // Null when the control's widget is not a table pane, so callers check the result before using
    // it.
    platform::RowTable *table() {
        auto *pane = qobject_cast<platform::TablePane *>(
            platform::UiRegistry::instance().control(runIn_, RUNIN_RESULTS)->widget.data());
        return pane ? pane->table() : nullptr;
    }
};

TEST_F(RunInPictures, BeforeAnyRunBothSayThereIsNone) {
    operate(runIn_, RUNIN_FAIL_ERROR, 0);  // any setting shows the results again
    for (int control : kPictures) {
        const std::string words = texts(picture(control));
        EXPECT_NE(words.find("No run yet"), std::string::npos) << words;
        EXPECT_EQ(bars(picture(control)), 0);
    }
}

TEST_F(RunInPictures, ShowTheFirstFailedCameraWhileNoneIsChosenAndFollowItsTally) {
    startSilent(4);
    // Stops as soon as camera 2 has failed, while the run still has cycles to go; the second
    // argument bounds the wait.
    chain_->runTicks([] { return burnin::lastRunIn()->tallies()[kFaulty - 1].failed(); }, 1000);
    refreshTick();
    for (int control : kPictures)
        EXPECT_TRUE(samePicture(picture(control), expected(control, kFaulty))) << control;
    const int barsEarly = bars(picture(RUNIN_FAILURES_PICTURE));
    EXPECT_GE(barsEarly, 1);
    // Minutes later the picture holds the failures of the minutes since.
    chain_->runTicks([] { return burnin::activeRun() == nullptr; }, 100000);
    // The ticks above may also have ended at their limit, so the end of the run is checked
    // separately.
    ASSERT_EQ(burnin::activeRun(), nullptr);
    for (int control : kPictures)
        EXPECT_TRUE(samePicture(picture(control), expected(control, kFaulty))) << control;
    // Strictly more bars: a picture left as it was at the first failure would show the same
    // number.
    EXPECT_GT(bars(picture(RUNIN_FAILURES_PICTURE)), barsEarly);
    EXPECT_NE(texts(picture(RUNIN_LATENCY_PICTURE)).find("Camera 2: acknowledge latency"),
              std::string::npos);
}

TEST_F(RunInPictures, ChoosingARowShowsThatCamera) {
    startSilent(1);
    runToTheEnd();
    ASSERT_EQ(burnin::activeRun(), nullptr);
    // Row 0 is camera 1, which has no fault, so a picture still showing the first failed camera
    // cannot pass.
    SetTableCurrentRow(runIn_, RUNIN_RESULTS, 0);
    for (int control : kPictures)
        EXPECT_TRUE(samePicture(picture(control), expected(control, 1))) << control;
    EXPECT_EQ(bars(picture(RUNIN_FAILURES_PICTURE)), 0) << "camera 1 never failed";
    // The refresh keeps the chosen row.
    refreshTick();
    operate(runIn_, RUNIN_FAIL_ERROR, 1);
    // Starts at a value no row has, so a call that writes nothing cannot pass for row 0.
    long row = -1;
    GetTableCurrentRow(runIn_, RUNIN_RESULTS, row);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(samePicture(picture(RUNIN_LATENCY_PICTURE), expected(RUNIN_LATENCY_PICTURE, 1)));
}

TEST_F(RunInPictures, AreDrawnAgainForTheirSizeWhenTheWindowChanges) {
    startSilent(1);
    runToTheEnd();
    QWidget *window = platform::UiRegistry::instance().panel(mainPanel)->widget;
    auto *tabs = qobject_cast<QTabWidget *>(
        platform::UiRegistry::instance().control(mainPanel, MAIN_TABS)->widget.data());
    ASSERT_NE(tabs, nullptr);
    // A tab widget shows only its current page, so the run-in's page is brought forward before its
    // sizes are measured.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Run-in")) tabs->setCurrentIndex(i);
    window->show();
    // The second size is smaller both ways, so a picture that could only grow would fail.
    for (const QSize s : {QSize(1600, 900), QSize(1100, 700)}) {
        window->resize(s);
        // Layout and drawing follow the resize through later events, so the test waits until the
        // drawn width equals the control's.
        ASSERT_TRUE(waitFor([&] {
            return picture(RUNIN_LATENCY_PICTURE).width == size(RUNIN_LATENCY_PICTURE, ATTR_WIDTH);
        }));
        for (int control : kPictures) {
            const platform::Picture p = picture(control);
            EXPECT_EQ(p.width, size(control, ATTR_WIDTH)) << s.width();
            EXPECT_EQ(p.height, size(control, ATTR_HEIGHT)) << s.width();
            EXPECT_GE(p.width, 320) << "a picture no one can read at " << s.width();
            EXPECT_GE(p.height, 140) << "a picture no one can read at " << s.width();
        }
    }
}

TEST_F(RunInPictures, FirstFailureCellShowsItsWholeRecordWhenHovered) {
    startSilent(1);
    runToTheEnd();
    platform::RowTable *t = table();
    ASSERT_NE(t, nullptr);
    t->refreshNow();
    const std::string record =
        burnin::firstFailureText(burnin::lastRunIn()->tallies()[kFaulty - 1]);
    // The silent camera answered neither identity inquiry: that failed it at the start.
    ASSERT_NE(record.find("no identity: did not answer its version and camera-ID inquiries"),
              std::string::npos)
        << record;
    // The record is compared in its escaped form because the tip is rich text, as its bold heading
    // shows.
    const QString tip = t->toolTipText(kFaulty - 1);
    EXPECT_TRUE(tip.contains(QStringLiteral("First failure</b>: ") +
                             QString::fromStdString(record).toHtmlEscaped()))
        << tip.toStdString();
    // Hovering over the row shows it.
    t->resize(600, 200);
    // Aims 4 pixels into the faulty camera's row, below a header of line spacing + 6 and rows of
    // line spacing + 4. With a line spacing of 16, the header takes 22 and row 0 takes 20, so the
    // point is 22 + 20 + 4 = 46 below the viewport's top. A change of the table's row or header
    // height must be followed here.
    const int y = t->viewport()->mapTo(t, QPoint(0, 0)).y() + (t->fontMetrics().lineSpacing() + 6) +
                  (kFaulty - 1) * (t->fontMetrics().lineSpacing() + 4) + 4;
    // The event goes to the table itself and not to its viewport, so its position is given in the
    // table's own coordinates.
    QHelpEvent hover(QEvent::ToolTip, QPoint(300, y), t->mapToGlobal(QPoint(300, y)));
    QCoreApplication::sendEvent(t, &hover);
    EXPECT_EQ(QToolTip::text(), tip);
    // The tool tip belongs to the whole application and would otherwise stay up into the next
    // test.
    QToolTip::hideText();
}

// Every column but the last (which takes the width left) is wide enough for what the runs
// put in it, so no count, unit or latency is cut short.
TEST_F(RunInPictures, EveryFixedColumnHoldsItsCells) {
    startSilent(1);
    runToTheEnd();
    burnin::RunInTable rows;
    const auto columns = rows.columns();
    std::vector<std::string> cells;
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        rows.rowCells(r, cells);
        ASSERT_EQ(cells.size(), columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Width 0 marks the column that takes the remaining width, which has no limit to hold
            // to.
            if (columns[c].widthChars == 0) continue;
            // size() counts bytes, so a cell with multi-byte characters counts as longer than it
            // looks, and the check errs towards a wider column.
            EXPECT_LE(cells[c].size(), static_cast<std::size_t>(columns[c].widthChars))
                << columns[c].title << ": " << cells[c];
        }
    }
}

}  // namespace
