// Builds the Qt widgets of a panel description: titled group boxes on a grid, one cell
// per control, labels linked to their fields, and the signals that make a commit.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/event_relay.h"
#include "platform/log_view.h"
#include "platform/row_table.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/widgets.h"

namespace platform {

namespace {

// Joins both names in one arg() call, so a panel P and its control C give "P.C" and a percent sign
// inside a name is not taken for a placeholder. Timers and widgets share this scheme.
QString objectName(const PanelDesc &panel, const ControlDesc &c) {
    return QStringLiteral("%1.%2").arg(panel.name, c.name);
}

// Cell allocation inside a group: each logical column is two grid columns (label, field).
struct GroupGrid {
    QGridLayout *layout = nullptr;
    int columns = 2;
    int next = 0;
    int growingRow = -1;  // the row of a log box or tab pages, which takes the spare height
    std::vector<int> growingColumns;  // the grid columns of pictures, which share the width

    // A control with both row and col set goes to that cell and leaves next alone; the others fill
    // the cells row by row in the order they are described. With columns 2, the fourth automatic
    // control has cell 3 and lands in row 1, grid column 2. Automatic placing does not look for
    // cells already taken by explicit ones.
    std::pair<int, int> place(const ControlDesc &c) {
        if (c.row >= 0 && c.col >= 0) return {c.row, c.col * 2};
        int cell = next++;
        return {cell / columns, (cell % columns) * 2};
    }
};

// Queues a timer's tick through the relay instead of calling the callback from the timeout. The
// control's value serves as the pending mark: while it is 1, further timeouts are dropped, so a
// slow program gets one late tick and not a backlog.
void postTick(int panel, int control) {
    ControlRec *c = UiRegistry::instance().control(panel, control);
    if (!c || c->value) return;  // a tick is already on its way
    c->value = 1;
    EventRelay::instance().post([panel, control] {
        ControlRec *rec = UiRegistry::instance().control(panel, control);
        if (!rec) return;
        // Cleared before the delivery, so a timeout during the callback can queue the next tick.
        // It is cleared also when the tick is then dropped, or a timer started again later would
        // stay silent.
        rec->value = 0;
        if (!rec->timer || !rec->timer->isActive()) return;  // disabled meanwhile
        UiRegistry::instance().deliver(panel, control, EVENT_TIMER_TICK);
    });
}

// Turns one PanelDesc into widgets under a given page. build() makes the group boxes and their
// grids first, since add() finds a control's grid by its group index; each control then gets a
// ControlRec in the registry, and its signal handlers name it by panel handle and id. The handle
// must be registered before build(), and the description must outlive the records, which keep
// pointers into it.
class Builder {
public:
    Builder(const PanelDesc &desc, int handle) : desc_(desc), handle_(handle) {}

    QWidget *build(QWidget *page) {
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(6);
        int lastRow = 0;
        bool stretches = false;
        for (const GroupDesc &g : desc_.groups) {
            lastRow = std::max(lastRow, g.row + g.rowSpan - 1);
            stretches = stretches || g.stretch > 0;
        }
        // Without a stretching group the groups keep their height at the top of the page.
        if (!stretches) grid->setRowStretch(lastRow + 1, 1);
        std::vector<QWidget *> boxes;
        for (const GroupDesc &g : desc_.groups) {
            QWidget *box =
                g.title && *g.title ? new QGroupBox(QString::fromUtf8(g.title)) : new QWidget;
            if (g.title && *g.title) box->setAccessibleName(QString::fromUtf8(g.title));
            auto *inner = new QGridLayout(box);
            inner->setContentsMargins(g.title && *g.title ? 6 : 0, 4, 6, 4);
            inner->setHorizontalSpacing(6);
            grids_.push_back({inner, g.columns, 0, -1, {}});
            boxes.push_back(box);
            if (g.stretch) grid->setRowStretch(g.row, g.stretch);
        }
        placeGroups(grid, boxes);
        for (const ControlDesc &c : desc_.controls)
            add(page, c);
        // Fields keep the width of what they hold; the spare width of a group goes to an
        // empty column after its last one, so a wide window never stretches a field.
        // Likewise the spare height of a tall group goes below its last row, unless the
        // group holds a log box or tab pages, which take it.
        // Pictures take both, shared among them.
        for (GroupGrid &g : grids_) {
            for (int column : g.growingColumns)
                g.layout->setColumnStretch(column, 1);
            // A group of two logical columns uses grid columns 0 to 3, so the spare one is column
            // 4. rowCount() is read after the controls are placed, so it names the row below the
            // last.
            if (g.growingColumns.empty()) g.layout->setColumnStretch(g.columns * 2, 1);
            g.layout->setRowStretch(g.growingRow >= 0 ? g.growingRow : g.layout->rowCount(), 1);
        }
        return page;
    }

private:
    // Each group in its grid cell; a group split from the one above shares a splitter with it.
    void placeGroups(QGridLayout *grid, const std::vector<QWidget *> &boxes) {
        const auto groups = desc_.groups;
        std::vector<bool> placed(groups.size(), false);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const GroupDesc &g = groups[i];
            // Looks for a group marked splitAbove that starts in the same column on the row right
            // after this one ends: row 0 with rowSpan 2 needs a lower group in row 2. The first
            // match is taken.
            for (std::size_t k = 0; k < groups.size(); ++k) {
                const GroupDesc &below = groups[k];
                if (!below.splitAbove || below.col != g.col || below.row != g.row + g.rowSpan)
                    continue;
                auto *splitter = new GroupSplitter;
                splitter->setObjectName(QStringLiteral("%1.split%2").arg(desc_.name).arg(k));
                splitter->addWidget(boxes[i]);
                splitter->addWidget(boxes[k]);
                splitter->setStretchFactor(0, g.stretch);
                splitter->setStretchFactor(1, below.stretch);
                // The splitter fills the rows of both groups, a rowSpan of 2 above one of 1 giving
                // three rows; its width is the upper group's colSpan.
                grid->addWidget(splitter, g.row, g.col, g.rowSpan + below.rowSpan, g.colSpan);
                placed[i] = placed[k] = true;
                break;
            }
        }
        // Groups that went into a splitter are skipped, as adding them to the grid would take them
        // out of it again.
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (!placed[i])
                grid->addWidget(boxes[i], groups[i].row, groups[i].col, groups[i].rowSpan,
                                groups[i].colSpan);
    }

    void add(QWidget *page, const ControlDesc &c) {
        ControlRec rec;
        rec.desc = &c;
        rec.callback = c.callback;
        // For a timer the value is not a setting but the pending mark of postTick(), so it starts
        // at 0 whatever the description says.
        rec.value = c.kind == CtrlKind::Timer ? 0 : c.initial;
        if (c.kind == CtrlKind::Timer) {
            rec.timer = new QTimer(page);
            rec.timer->setInterval(c.intervalMs);
            rec.timer->setObjectName(objectName(desc_, c));
            int panel = handle_, id = c.id;
            // The handler holds numbers and not the record, which is stored only below. A timeout
            // needs the event loop, so starting the timer before store() loses nothing.
            QObject::connect(rec.timer, &QTimer::timeout, [panel, id] { postTick(panel, id); });
            if (c.enabled) rec.timer->start();
            store(c.id, std::move(rec));
            return;
        }
        QWidget *w = makeWidget(c);
        w->setObjectName(objectName(desc_, c));
        w->setAccessibleName(QString::fromUtf8(c.label));
        if (c.hint) w->setToolTip(QString::fromUtf8(c.hint));
        rec.widget = w;
        GroupGrid &g = grids_.at(static_cast<size_t>(c.group));
        auto [row, col] = g.place(c);
        if (isField(c.kind)) {
            auto *label = new QLabel(QString::fromUtf8(c.label), page);
            label->setBuddy(w);
            rec.label = label;
            g.layout->addWidget(label, row, col);
            g.layout->addWidget(w, row, col + 1);
        } else if (c.kind == CtrlKind::TextBox || c.kind == CtrlKind::Tabs ||
                   c.kind == CtrlKind::Table) {
            g.layout->addWidget(w, row, 0, 1, g.columns * 2 + 1);  // and the spare column
            g.growingRow = row;
        } else if (c.kind == CtrlKind::Picture) {
            g.layout->addWidget(w, row, col, 1, 2);
            g.growingRow = row;
            g.growingColumns.push_back(col + 1);
        } else {
            g.layout->addWidget(w, row, col, 1, 2);
        }
        if (c.dimmed) {
            w->setEnabled(false);
            if (rec.label) rec.label->setEnabled(false);  // as SetCtrlAttribute dims it
        }
        if (!c.visible) {
            // An explicit hide lasts when the panel is shown later; the label needs its own, being
            // a sibling of the field and not its child.
            w->setVisible(false);
            if (rec.label) rec.label->setVisible(false);
        }
        store(c.id, std::move(rec));
        if (c.kind == CtrlKind::Tabs) addPages(static_cast<QTabWidget *>(w), c);
    }

    static bool isField(CtrlKind k) {
        return k == CtrlKind::Numeric || k == CtrlKind::Ring || k == CtrlKind::Text;
    }

    void store(int id, ControlRec rec) {
        rec.panel = handle_;
        UiRegistry::instance().panel(handle_)->controls.emplace(id, std::move(rec));
    }

    // Static, so that handlers need no Builder: buildPanel() uses a temporary one that is gone
    // before the first click.
    static void commit(int panel, int id) {
        UiRegistry::instance().deliver(panel, id, EVENT_COMMIT);
    }

    // The custom policy makes Qt emit a signal instead of opening a menu of the widget's own.
    void rightClickOn(QWidget *w, int id) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        int panel = handle_;
        QObject::connect(w, &QWidget::customContextMenuRequested, w, [panel, id](const QPoint &) {
            UiRegistry::instance().deliver(panel, id, EVENT_RIGHT_CLICK);
        });
    }

    // Returns the widget without a parent; the grid that add() puts it in gives it one. Initial
    // values are set before the commit signals are connected, so building a panel delivers no
    // commit.
    QWidget *makeWidget(const ControlDesc &c) {
        int id = c.id;
        switch (c.kind) {
            case CtrlKind::Button: {
                auto *b = new QPushButton(QString::fromUtf8(c.label));
                QObject::connect(b, &QPushButton::clicked, b,
                                 [panel = handle_, id] { commit(panel, id); });
                rightClickOn(b, id);
                return b;
            }
            case CtrlKind::Toggle: {
                auto *t = new Toggle(QString::fromUtf8(c.label));
                t->setCheckedQuietly(c.initial != 0);
                QObject::connect(t, &Toggle::committed, t,
                                 [panel = handle_, id] { commit(panel, id); });
                rightClickOn(t, id);
                return t;
            }
            case CtrlKind::Numeric: {
                auto *n = new NumericBox;
                if (c.format == NumFormat::Hex) {
                    n->setDisplayIntegerBase(16);
                    n->setPrefix(QStringLiteral("0x"));
                }
                // The range goes before the value, because a spin box cuts a new value to the
                // range it has at that moment.
                n->setRange(c.minimum, c.maximum);
                n->setValue(c.initial);
                n->setSizePolicy(QSizePolicy::Fixed,
                                 QSizePolicy::Fixed);  // as wide as its largest value
                QObject::connect(n, &NumericBox::committed, n,
                                 [panel = handle_, id] { commit(panel, id); });
                rightClickOn(n, id);
                // The text part is a child line edit with a context menu of its own, so a right
                // click there would not reach the box's handler.
                rightClickOn(n->findChild<QLineEdit *>(), id);
                return n;
            }
            case CtrlKind::Ring: {
                auto *r = new Ring;
                {
                    // The first item added to an empty combo box becomes the current one and emits
                    // a change; the blocker keeps that quiet.
                    QSignalBlocker quiet(r);
                    for (const RingItem &item : c.items)
                        r->addItem(QString::fromUtf8(item.label), item.value);
                }
                // findData() gives -1 for an initial value that no item has; the first item is
                // shown then.
                int index = r->findData(c.initial);
                r->setIndexQuietly(index < 0 ? 0 : index);
                r->setSizePolicy(QSizePolicy::Fixed,
                                 QSizePolicy::Fixed);  // as wide as its longest item
                QObject::connect(r, &Ring::committed, r,
                                 [panel = handle_, id] { commit(panel, id); });
                rightClickOn(r, id);
                return r;
            }
            case CtrlKind::Text: {
                auto *e = new QLineEdit;
                if (c.maxLength > 0) e->setMaxLength(c.maxLength);
                // Wide enough to show what it may hold, up to forty characters.
                int chars = std::clamp(c.maxLength > 0 ? c.maxLength : 20, 8, 40);
                // No maxLength counts as 20 characters, a maxLength of 3 as 8, and one of 100 as
                // 40.
                e->setMinimumWidth(e->fontMetrics().averageCharWidth() * chars + 16);
                e->setMaximumWidth(
                    std::max(e->minimumWidth(), e->fontMetrics().averageCharWidth() * 64 + 16));
                QObject::connect(e, &QLineEdit::returnPressed, e,
                                 [panel = handle_, id] { commit(panel, id); });
                return e;
            }
            case CtrlKind::TextBox: {
                auto *v = new LogView;
                int panel = handle_;
                QObject::connect(v, &LogView::rightClicked, v, [panel, id] {
                    UiRegistry::instance().deliver(panel, id, EVENT_RIGHT_CLICK);
                });
                // An empty text comes when older lines can go to the file again. The bytes from
                // toLocal8Bit() live only until the call returns.
                QObject::connect(v, &LogView::spillWarning, v, [panel](const QString &text) {
                    SetPanelWarningText(panel, "message log", text.toLocal8Bit().constData());
                });
                return v;
            }
            case CtrlKind::Led: {
                // The record's widget is this box, so code that wants the light itself has to look
                // for the Led inside it.
                auto *box = new QWidget;
                auto *h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(2);
                auto *led = new Led;
                led->setOn(c.initial != 0);
                led->setAccessibleName(QString::fromUtf8(c.label));
                h->addWidget(led);
                h->addWidget(new QLabel(QString::fromUtf8(c.label)));
                return box;
            }
            case CtrlKind::Tabs:
                return new QTabWidget;
            case CtrlKind::Table: {
                // The record holds the pane, while rows and keys come from the table inside it;
                // the row number is narrowed to int for the event.
                auto *pane = new TablePane(QString::fromUtf8(c.label));
                const int panel = handle_;
                QObject::connect(pane->table(), &platform::RowTable::currentRowChanged, pane,
                                 [panel, id](long row) {
                                     UiRegistry::instance().deliver(panel, id, EVENT_ROW_CHANGED,
                                                                    static_cast<int>(row));
                                 });
                QObject::connect(pane->table(), &platform::RowTable::keyUnused, pane, [panel, id](int key) {
                    UiRegistry::instance().deliver(panel, id, EVENT_KEYPRESS, key);
                });
                return pane;
            }
            case CtrlKind::Picture: {
                auto *view = new PictureView;
                QObject::connect(view, &PictureView::resized, view,
                                 [panel = handle_, id](int width, int height) {
                                     UiRegistry::instance().deliver(panel, id, EVENT_RESIZE,
                                                                    width, height);
                                 });
                return view;
            }
            case CtrlKind::Timer:
                break;
        }
        return new QWidget;
    }

    // Builds each page as a child panel through buildPanel(), which comes back here for a page
    // with tabs of its own, so a page must not contain itself. An unknown resource id is skipped,
    // and the later tabs move up one place.
    void addPages(QTabWidget *tabs, const ControlDesc &c) {
        for (int resourceId : c.pages) {
            const PanelDesc *page = findPanelDesc(resourceId);
            if (!page) continue;
            // A page larger than the window scrolls instead of widening the window.
            auto *scroll = new PageScroll;
            scroll->setObjectName(QStringLiteral("%1.scroll").arg(QString::fromUtf8(page->name)));
            int child = buildPanel(*page, handle_, scroll);
            QWidget *w = UiRegistry::instance().panel(child)->widget;
            w->setAccessibleName(QString::fromUtf8(page->title));
            scroll->setWidget(w);
            tabs->addTab(scroll, QString::fromUtf8(page->title));
        }
    }

    const PanelDesc &desc_;
    int handle_;
    std::vector<GroupGrid> grids_;
};

// Records each item's QAction and description under its id, so ids must be unique across the
// window's menus: a second use replaces the first in the record.
void addMenus(QMainWindow *window, const PanelDesc &desc, int panel) {
    MenuBarRec bar;
    bar.panel = panel;
    int barHandle = UiRegistry::instance().addMenuBar(std::move(bar));
    MenuBarRec *rec = UiRegistry::instance().menuBar(barHandle);
    for (const MenuDesc &m : desc.menus) {
        QMenu *menu = window->menuBar()->addMenu(QString::fromUtf8(m.title));
        for (const MenuItemDesc &item : m.items) {
            if (!item.label) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(QString::fromUtf8(item.label));
            a->setObjectName(QStringLiteral("%1.menu.%2").arg(desc.name).arg(item.id));
            a->setCheckable(item.checkable);
            a->setChecked(item.checked);
            rec->items[item.id] = a;
            rec->descs[item.id] = &item;
            MenuCallback cb = item.callback;
            int id = item.id;
            // Qt flips a checkable action before it emits triggered. After flipping it back, an
            // unchecked item is unchecked again when the callback runs, which sets the mark itself
            // if it wants one.
            QObject::connect(a, &QAction::triggered, a, [a, cb, barHandle, id, panel](bool) {
                // Check marks belong to the callbacks, not to the click.
                if (a->isCheckable()) a->setChecked(!a->isChecked());
                if (cb) cb(barHandle, id, nullptr, panel);
            });
        }
    }
    UiRegistry::instance().panel(panel)->menuBar = barHandle;
}

}  // namespace

// Returns the first description with this id, or null when there is none, which callers must
// check.
const PanelDesc *findPanelDesc(int resourceId) {
    for (const PanelDesc *d : panelResources())
        if (d->resourceId == resourceId) return d;
    return nullptr;
}

// Builds a panel and returns its handle without showing it. The record goes into the registry
// first, as Builder stores controls and child pages under the handle; the controls and menus come
// last. A positive parentPanel makes a plain child widget, whose described menus are not built;
// otherwise the presence of menus decides between a main window and a dialog.
int buildPanel(const PanelDesc &desc, int parentPanel, QWidget *parentWidget) {
    PanelRec rec;
    rec.desc = &desc;
    rec.parent = parentPanel;
    int handle = UiRegistry::instance().addPanel(std::move(rec));
    QWidget *top = nullptr;
    QWidget *page = nullptr;
    if (parentPanel > 0) {
        page = new QWidget(parentWidget);
        top = page;
    } else if (!desc.menus.empty()) {
        auto *window = new QMainWindow;
        page = new QWidget(window);
        window->setCentralWidget(page);
        QSize room = QGuiApplication::primaryScreen()
                         ? QGuiApplication::primaryScreen()->availableGeometry().size()
                         : QSize(1366, 768);
        // Takes the smaller of each dimension, then 28 off the height: a free area of 1920 by 1040
        // gives 1600 by 872, and the fallback gives 1366 by 740.
        window->resize(room.boundedTo(QSize(1600, 900)) - QSize(0, 28));
        window->statusBar()->setObjectName(QStringLiteral("%1.status").arg(desc.name));
        top = window;
    } else {
        auto *dialog = new QDialog;
        page = new QWidget(dialog);
        auto *v = new QVBoxLayout(dialog);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(page);
        top = dialog;
    }
    top->setObjectName(QString::fromUtf8(desc.name));
    top->setWindowTitle(QString::fromUtf8(desc.title));
    UiRegistry::instance().panel(handle)->widget = top;
    Builder(desc, handle).build(page);
    if (auto *window = qobject_cast<QMainWindow *>(top)) addMenus(window, desc, handle);
    return handle;
}

}  // namespace platform
