// The operator's commit through real widgets: a switch or a ring commits exactly once
// however it is changed (mouse, keyboard, assistive tool); a value set by code never.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

// Global because the callback is a plain function with no fixture to reach. SetUp and each round
// of the loops set it back to 0.
int commits = 0;

// Counts commits only, so other events reaching the control don't spoil the number.
int countCommits(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT) ++commits;
    return 0;
}

// Null for an unknown control or a widget of another class, so callers assert before use.
template <typename W>
W *widget(int control) {
    platform::ControlRec *c = platform::UiRegistry::instance().control(mainPanel, control);
    return c ? qobject_cast<W *>(c->widget.data()) : nullptr;
}

// Turns the event loop for up to 3 seconds. The condition is asked once more at the end, so a
// change made by the last turn still counts.
bool waitUntil(const std::function<bool()> &condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// Checks that the action is offered before doing it, and lists the offered ones on failure.
void doAccessibleAction(QWidget *w, const QString &action) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action))
        << iface->actionInterface()->actionNames().join(QLatin1Char(',')).toStdString();
    iface->actionInterface()->doAction(action);
}

class Commits : public support::AppFixture {
protected:
    void SetUp() override {
        // Must come first: mainWindow() looks up the panel by mainPanel.
        support::AppFixture::SetUp();
        commits = 0;
        mainWindow()->show();
        // Key presses and focus need a shown, active window.
        QApplication::setActiveWindow(mainWindow());
    }
    QWidget *mainWindow() { return platform::UiRegistry::instance().panel(mainPanel)->widget; }
    // Replaces the real callback in the control's record, so a commit is counted without its usual
    // effect on the port.
    void countInsteadOf(int control) {
        platform::UiRegistry::instance().control(mainPanel, control)->callback = countCommits;
    }
    // Lets deferred commits arrive, then reports how many came.
    int commitsAfterEvents() {
        // Waits on instead of stopping at the first commit, so a duplicate that comes late is
        // counted.
        settle(100);
        return commits;
    }
};

struct ToggleWay {
    const char *name;
    std::function<void(QCheckBox *)> act;
};

// The click lands 8 pixels from the left edge, on the check mark, because the middle of a wide
// check box can lie outside the part that reacts.
const ToggleWay kToggleWays[] = {
    {"mouse click",
     [](QCheckBox *t) { QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(8, t->height() / 2)); }},
    {"space bar",
     [](QCheckBox *t) {
         t->setFocus();
         QTest::keyClick(t, Qt::Key_Space);
     }},
    {"accessible toggle action",
     [](QCheckBox *t) { doAccessibleAction(t, QAccessibleActionInterface::toggleAction()); }},
};

TEST_F(Commits, SwitchCommitsExactlyOnceHoweverTheOperatorChangesIt) {
    countInsteadOf(MAIN_CAMPOWER);
    auto *power = widget<QCheckBox>(MAIN_CAMPOWER);
    ASSERT_NE(power, nullptr);
    for (const ToggleWay &way : kToggleWays) {
        commits = 0;
        // The switch isn't reset between ways, so each is compared with the state the one before
        // left.
        bool before = power->isChecked();
        way.act(power);
        EXPECT_EQ(commitsAfterEvents(), 1) << way.name;
        EXPECT_NE(power->isChecked(), before) << way.name;
    }
}

// Sets 1 and then 0, so at least one call really changes the switch, whatever its state at the
// start.
TEST_F(Commits, SwitchSetByCodeNeverCommits) {
    countInsteadOf(MAIN_CAMPOWER);
    SetCtrlVal(mainPanel, MAIN_CAMPOWER, 1);
    SetCtrlVal(mainPanel, MAIN_CAMPOWER, 0);
    EXPECT_EQ(commitsAfterEvents(), 0);
}

// Keeps the real callback, to show that an assistive tool's toggle reaches the port and not just
// the check mark.
TEST_F(Commits, AccessibleToggleOfConnectedOpensThePort) {
    auto *connected = widget<QCheckBox>(MAIN_CONNECT);
    ASSERT_NE(connected, nullptr);
    doAccessibleAction(connected, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(waitFor([] { return ConnectStatus == 1; }));
    EXPECT_TRUE(connected->isChecked());
    int dimmed = 0;
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_DIMMED, dimmed);
    EXPECT_EQ(dimmed, 1);
}

struct RingWay {
    const char *name;
    std::function<void(QComboBox *)> act;
};

void chooseInPopup(QComboBox *r, int index) {
    r->showPopup();
    QAbstractItemView *view = r->view();
    ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

// The ways share one ring and run in this order, each from the item the last one left. The modulo
// keeps the index in range: with five items, 4 leads to (4 + 2) % 5 = 1. Choosing the current item
// again must commit too, although no value changes.
const RingWay kRingWays[] = {
    {"arrow key",
     [](QComboBox *r) {
         r->setFocus();
         QTest::keyClick(r, Qt::Key_Down);
     }},
    {"mouse in the list",
     [](QComboBox *r) { chooseInPopup(r, (r->currentIndex() + 2) % r->count()); }},
    {"the same item again", [](QComboBox *r) { chooseInPopup(r, r->currentIndex()); }},
    {"accessible press, then the list's keys",
     [](QComboBox *r) {
         doAccessibleAction(r, QAccessibleActionInterface::pressAction());
         QAbstractItemView *view = r->view();
         ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }));
         // The keys go to the open list: Down moves the highlight and Return takes the item.
         QTest::keyClick(view, Qt::Key_Down);
         QTest::keyClick(view, Qt::Key_Return);
     }},
    {"an assistive tool setting the item",
     [](QComboBox *r) { r->setCurrentIndex((r->currentIndex() + 1) % r->count()); }},
};

TEST_F(Commits, RingCommitsExactlyOnceHoweverTheOperatorChoosesAnItem) {
    countInsteadOf(MAIN_BAUDRATE);
    auto *baud = widget<QComboBox>(MAIN_BAUDRATE);
    ASSERT_NE(baud, nullptr);
    for (const RingWay &way : kRingWays) {
        commits = 0;
        way.act(baud);
        EXPECT_EQ(commitsAfterEvents(), 1) << way.name;
        // A list left open would catch the next way's input.
        EXPECT_FALSE(baud->view()->isVisible()) << way.name;
    }
}

// Sets the ring by value and by index; reading back 115200 proves the calls took effect, so the
// count of 0 isn't just idleness.
TEST_F(Commits, RingSetByCodeNeverCommits) {
    countInsteadOf(MAIN_BAUDRATE);
    SetCtrlVal(mainPanel, MAIN_BAUDRATE, 38400);
    SetCtrlIndex(mainPanel, MAIN_BAUDRATE, 4);
    EXPECT_EQ(commitsAfterEvents(), 0);
    int value = 0;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, value);
    EXPECT_EQ(value, 115200);
}

}  // namespace
