// The table controls' operations and the placing of a panel beside the main panel.
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

#include "platform/panel_place.h"
#include "platform/row_table.h"
#include "platform/widgets.h"
#include "platform/ui_registry.h"

using platform::RowTable;
using platform::UiRegistry;

namespace {

constexpr int kNoSuchPanel = -1;
constexpr int kNoSuchControl = -2;

// The cast makes a control of another kind look like a missing one, so the table operations return
// kNoSuchControl for both.
platform::TablePane *paneOf(int panel, int control) {
    platform::ControlRec *c = UiRegistry::instance().control(panel, control);
    return c ? qobject_cast<platform::TablePane *>(c->widget.data()) : nullptr;
}

RowTable *tableOf(int panel, int control) {
    platform::TablePane *pane = paneOf(panel, control);
    return pane ? pane->table() : nullptr;
}

}  // namespace

int SetTableSource(int panel, int control, platform::RowSource *source) {
    RowTable *t = tableOf(panel, control);
    if (!t) return kNoSuchControl;
    t->setSource(source);
    return 0;
}

int TableRowsChanged(int panel, int control, int reset) {
    RowTable *t = tableOf(panel, control);
    if (!t) return kNoSuchControl;
    t->rowsChanged(reset != 0);
    return 0;
}

int GetTableCurrentRow(int panel, int control, long &row) {
    RowTable *t = tableOf(panel, control);
    if (!t) return kNoSuchControl;
    row = t->currentRow();
    return 0;
}

int SetTableCurrentRow(int panel, int control, long row) {
    RowTable *t = tableOf(panel, control);
    if (!t) return kNoSuchControl;
    // Comes before the row count is read, so that the comparison below works with the count the
    // refresh leaves.
    t->refreshNow();
    // The last row, or one past it, means following the end. With 10 rows, row 9 follows (9 + 1 >=
    // 10) while row 8 becomes a fixed current row. A negative row skips this and goes to
    // setCurrentRow().
    if (row >= 0 && row + 1 >= static_cast<long>(t->rowCount())) {
        t->followEnd();
        return 0;
    }
    t->setCurrentRow(row);
    return 0;
}

int GetTableFollowing(int panel, int control, int &following) {
    RowTable *t = tableOf(panel, control);
    if (!t) return kNoSuchControl;
    following = t->following() ? 1 : 0;
    return 0;
}

int SetTableStatusText(int panel, int control, const char *text) {
    platform::TablePane *pane = paneOf(panel, control);
    if (!pane) return kNoSuchControl;
    // A null text is shown as an empty one, which clears the status.
    pane->status()->setText(QString::fromUtf8(text ? text : ""));
    return 0;
}

namespace {

const QString kTabsName = QStringLiteral("besideTabs");

// The tab pages that hold a control's group and the panels placed beside it, if made.
QTabWidget *besideTabs(QWidget *group) {
    // QTabWidget keeps its pages in an inner stacked widget, so the tab pages are the group's
    // grandparent, not its parent. Any other grandparent fails the cast and gives null.
    return group ? qobject_cast<QTabWidget *>(
                       group->parentWidget() ? group->parentWidget()->parentWidget() : nullptr)
                 : nullptr;
}

// A dock is the direct parent of the widget it holds, so the parent alone tells whether a view is
// docked.
QDockWidget *dockOf(QWidget *w) {
    return w ? qobject_cast<QDockWidget *>(w->parentWidget()) : nullptr;
}

// The property that keeps the group box's title while the box itself shows none: intoTab() writes
// it, outOfTab() reads it back.
const char *const kGroupTitle = "platform.groupTitle";

// Puts `replacement` where `old` stands: in its parent's splitter or layout.
void swapWidget(QWidget *old, QWidget *replacement) {
    QWidget *parent = old->parentWidget();
    if (auto *splitter = qobject_cast<QSplitter *>(parent)) {
        // The splitter takes ownership of the replacement and gives it the old widget's geometry.
        // The old widget is left without a parent, so the caller has to place or delete it.
        splitter->replaceWidget(splitter->indexOf(old), replacement);
        return;
    }
    delete parent->layout()->replaceWidget(old, replacement);  // the old item is the caller's
}

// The tab page that holds `view` (in a scroll area, so that a tall view scrolls instead of
// taking the log's height), or -1.
int tabOf(QTabWidget *tabs, QWidget *view) {
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        // The group's own page does not hold `view` in a scroll area, so it is passed over.
        auto *scroll = qobject_cast<QScrollArea *>(tabs->widget(i));
        if (scroll && scroll->widget() == view) return i;
    }
    return -1;
}

// The group's title becomes its tab's title while it is a tab page.
void intoTab(QWidget *view, const QString &title, QWidget *control) {
    QWidget *group = control->parentWidget();
    QTabWidget *tabs = besideTabs(group);
    if (!tabs) {
        tabs = new QTabWidget;  // its parent is the group's, once in the group's place
        tabs->setObjectName(control->objectName() + QStringLiteral(".") + kTabsName);
        // Must come before addTab(), which gives the group a new parent: after that, its old place
        // could not be found through parentWidget().
        swapWidget(group, tabs);
        auto *box = qobject_cast<QGroupBox *>(group);
        const QString groupTitle = box ? box->title() : control->accessibleName();
        if (box) {
            box->setProperty(kGroupTitle, groupTitle);
            box->setTitle(QString());
            box->setFlat(true);
        }
        tabs->addTab(group, groupTitle);
    }
    auto *scroll = new platform::PageScroll;
    scroll->setObjectName(view->objectName() + QStringLiteral(".scroll"));
    // The scroll area becomes the view's owner and shows it, also when a dock has just hidden it.
    scroll->setWidget(view);
    tabs->addTab(scroll, title);
}

// Takes `view` out of the tab pages; when only the group is left, it goes back in their place.
void outOfTab(QWidget *view, QWidget *group) {
    QTabWidget *tabs = besideTabs(group);
    if (!tabs) return;
    const int index = tabOf(tabs, view);
    if (index >= 0) {
        auto *scroll = static_cast<QScrollArea *>(tabs->widget(index));
        tabs->removeTab(index);
        // The scroll area would delete its widget along with itself, so the view is taken out
        // before the delete.
        scroll->takeWidget();
        view->setParent(nullptr);  // out of the pages, which may go
        delete scroll;
    }
    // Other panels may share the pages. With the group and two views, taking one out leaves 2
    // pages and the tabs stay; with one view, only the group is left and the tabs are dissolved.
    if (tabs->count() > 1) return;
    tabs->removeTab(tabs->indexOf(group));
    // removeTab() leaves the group a child of the tabs' inner stack. This swap gives it its new
    // parent, and so has to precede the delete of the tabs.
    swapWidget(tabs, group);
    if (auto *box = qobject_cast<QGroupBox *>(group)) {
        box->setTitle(box->property(kGroupTitle).toString());
        box->setFlat(false);
    }
    // A page that was not the current one is hidden, and leaving the tabs does not show it again.
    group->show();
    delete tabs;  // not on the call stack: placing is a menu command
}

Qt::DockWidgetArea areaOf(int side) {
    switch (side) {
        case DOCK_LEFT:
            return Qt::LeftDockWidgetArea;
        case DOCK_RIGHT:
            return Qt::RightDockWidgetArea;
        case DOCK_TOP:
            return Qt::TopDockWidgetArea;
        default:
            return Qt::BottomDockWidgetArea;
    }
}

}  // namespace

// Moves a panel's view between a tab page beside the control's group and a dock of the host
// window. The checks come before the first change, so a call that returns an error has moved
// nothing.
int PlacePanel(int panel, int hostPanel, int besideControl, int placement, int dockSide) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    platform::PanelRec *host = UiRegistry::instance().panel(hostPanel);
    platform::ControlRec *beside = UiRegistry::instance().control(hostPanel, besideControl);
    // Only a QMainWindow can take docks; a host of another kind counts as no such panel.
    auto *window = host ? qobject_cast<QMainWindow *>(host->widget.data()) : nullptr;
    if (!p || !p->widget || !window) return kNoSuchPanel;
    if (!beside || !beside->widget || !beside->widget->parentWidget()) return kNoSuchControl;
    QWidget *view = p->widget;
    QWidget *group = beside->widget->parentWidget();
    const QString title = QString::fromUtf8(p->desc->title);
    // Looked up through the view's parent, so it has to be read before the view is moved.
    QDockWidget *dock = dockOf(view);
    if (placement == PLACE_TAB) {
        if (dock) {
            // The dock lets go of the view but is deleted only later, from the event loop. By then
            // intoTab() has given the view a new parent, so it does not go with the dock.
            dock->setWidget(nullptr);
            dock->deleteLater();
        }
        // A view that already has its page is left there; adding it again would make a second
        // page.
        if (tabOf(besideTabs(group), view) < 0)
            intoTab(view, title, beside->widget);
        return 0;
    }
    // Does nothing to a view that is already docked; otherwise the view leaves its page before the
    // dock takes it over.
    outOfTab(view, group);
    if (!dock) {
        dock = new QDockWidget(title, window);
        // QMainWindow recognizes docks by object name when it saves or restores its layout, so the
        // name has to stay the same and be unique in the window.
        dock->setObjectName(QString::fromUtf8(p->desc->name) + QStringLiteral(".dock"));
        dock->setAccessibleName(title);
        dock->setWidget(view);
    }
    // An existing dock is moved to the new side by the same call.
    window->addDockWidget(areaOf(dockSide), dock);
    // Taking a view out of its page with setParent() hides it, so it has to be shown explicitly.
    view->show();
    dock->show();
    return 0;
}

int GetPanelPlace(int panel, int &placement, int &dockSide, int &floating) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    QDockWidget *dock = dockOf(p->widget);
    // A view outside a dock is reported as a tab, even if it was never placed. Its side is then
    // DOCK_BOTTOM, the default set below.
    placement = dock ? PLACE_DOCK : PLACE_TAB;
    floating = dock && dock->isFloating() ? 1 : 0;
    dockSide = DOCK_BOTTOM;
    auto *window = dock ? qobject_cast<QMainWindow *>(dock->parentWidget()) : nullptr;
    if (window) {
        switch (window->dockWidgetArea(dock)) {
            case Qt::LeftDockWidgetArea:
                dockSide = DOCK_LEFT;
                break;
            case Qt::RightDockWidgetArea:
                dockSide = DOCK_RIGHT;
                break;
            case Qt::TopDockWidgetArea:
                dockSide = DOCK_TOP;
                break;
            default:
                break;
        }
    }
    return 0;
}
