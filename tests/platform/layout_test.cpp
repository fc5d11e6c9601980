// The main window at the sizes people run it: everything usable at 1280 x 720 (pages
// that do not fit scroll), and nothing stretched absurdly at 1600 x 900.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include "app/quelvane.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

using platform::ControlRec;
using platform::UiRegistry;

class Layout : public support::AppFixture {
protected:
    void SetUp() override {
        support::AppFixture::SetUp();
        window = UiRegistry::instance().panel(mainPanel)->widget;
        tabs = qobject_cast<QTabWidget *>(
            UiRegistry::instance().control(mainPanel, MAIN_TABS)->widget.data());
        ASSERT_NE(tabs, nullptr);
        window->show();
    }
    void showAt(QSize size, int tab) {
        window->resize(size);
        tabs->setCurrentIndex(tab);
        settle(30);
    }
    // The panel handle behind a tab page.
    int pagePanel(int tab) {
        QWidget *page = tabs->widget(tab);
        for (int child : UiRegistry::instance().childrenOf(mainPanel)) {
            QWidget *w = UiRegistry::instance().panel(child)->widget;
            if (w == page || page->isAncestorOf(w)) return child;
        }
        return -1;
    }
    std::vector<ControlRec *> visibleControls(int panel) {
        std::vector<ControlRec *> out;
        for (auto &[id, c] : UiRegistry::instance().panel(panel)->controls)
            if (c.widget && c.widget->isVisible()) out.push_back(&c);
        return out;
    }
    static std::string name(const ControlRec *c) { return c->widget->objectName().toStdString(); }

    QWidget *window = nullptr;
    QTabWidget *tabs = nullptr;
};

TEST_F(Layout, WindowFitsA1280x720Screen) {
    QSize least = window->minimumSizeHint();
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 720 - 40);  // a title bar and a panel still fit
}

TEST_F(Layout, EveryControlIsWholeInTheWindowOrInItsScrollingPageAt1280x720) {
    const QSize screen(1280, 720);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        showAt(screen, tab);
        ASSERT_LE(window->width(), screen.width());
        const std::string page = tabs->tabText(tab).toStdString();
        for (ControlRec *c : visibleControls(mainPanel)) {
            QRect r(c->widget->mapTo(window, QPoint(0, 0)), c->widget->size());
            EXPECT_TRUE(window->rect().contains(r)) << page << ": " << name(c) << " is cut";
        }
        int panel = pagePanel(tab);
        ASSERT_GT(panel, 0);
        EXPECT_NE(qobject_cast<QScrollArea *>(tabs->widget(tab)), nullptr)
            << page << " does not scroll";
        QWidget *content = UiRegistry::instance().panel(panel)->widget;
        for (ControlRec *c : visibleControls(panel)) {
            QRect r(c->widget->mapTo(content, QPoint(0, 0)), c->widget->size());
            EXPECT_TRUE(content->rect().contains(r))
                << page << ": " << name(c) << " lies outside its page";
            EXPECT_GE(c->widget->width(), c->widget->minimumSizeHint().width())
                << page << ": " << name(c) << " is squeezed";
        }
    }
}

TEST_F(Layout, NumbersAndRingsStayAsWideAsTheirValuesAt1600x900) {
    for (int tab = 0; tab < tabs->count(); ++tab) {
        showAt(QSize(1600, 900), tab);
        ASSERT_GT(pagePanel(tab), 0);
        for (int panel : {mainPanel, pagePanel(tab)}) {
            for (ControlRec *c : visibleControls(panel)) {
                QWidget *w = c->widget;
                if (!qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QComboBox *>(w)) continue;
                EXPECT_LE(w->width(), w->sizeHint().width() * 3 / 2)
                    << tabs->tabText(tab).toStdString() << ": " << name(c) << " is " << w->width()
                    << " px wide for a value of " << w->sizeHint().width() << " px";
            }
        }
    }
}

// A taller window gives its spare height to the tab pages and the message log, never to
// empty room below the log.
TEST_F(Layout, SpareHeightGoesToTheLogAndThePagesNotBelowThem) {
    QWidget *log = UiRegistry::instance().control(mainPanel, MAIN_LOG)->widget;
    showAt(QSize(1600, 900), 0);
    const int bottomOfLog = log->mapTo(window, QPoint(0, log->height())).y();
    const int bottomOfArea =
        window->height() - qobject_cast<QMainWindow *>(window)->statusBar()->height();
    EXPECT_LE(bottomOfArea - bottomOfLog, 40)
        << "empty room below the log: " << bottomOfArea - bottomOfLog << " px";
    const int atSmall = log->height() + tabs->height();
    showAt(QSize(1600, 1100), 0);
    EXPECT_GE(log->height() + tabs->height(), atSmall + 150);
}

// The tab pages and the message log share their height through a bar: when the window first
// shows, the pages get what they ask for up to three quarters, and moving the bar gives the
// height to one from the other.
TEST_F(Layout, PagesAndLogShareTheirHeightThroughABar) {
    QWidget *log = UiRegistry::instance().control(mainPanel, MAIN_LOG)->widget;
    showAt(QSize(1600, 900), 0);
    auto *bar = window->findChild<QSplitter *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    EXPECT_TRUE(bar->widget(0)->isAncestorOf(tabs));
    EXPECT_TRUE(bar->widget(1)->isAncestorOf(log));
    const QList<int> first = bar->sizes();
    const int whole = first[0] + first[1];
    EXPECT_LE(first[0], whole * 3 / 4 + 1);
    EXPECT_GE(first[0], std::min(tabs->sizeHint().height(), whole * 3 / 4) - 1);
    const int logBefore = log->height();
    bar->setSizes({first[0] - 120, first[1] + 120});
    settle(30);
    EXPECT_NEAR(log->height(), logBefore + 120, 2);
}

}  // namespace
