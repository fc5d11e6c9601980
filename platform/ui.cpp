// The numbered-control operations over the widgets that panel_builder made.
#include "platform/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "platform/log_view.h"
#include "platform/row_table.h"
#include "platform/transport.h"
#include "platform/ui_registry.h"
#include "platform/widgets.h"

using platform::ControlRec;
using platform::CtrlKind;
using platform::UiRegistry;

namespace {

// Failures are negative and plain success is 0, so a function that returns a panel or menu bar
// number can report them through the same int.
constexpr int kNoSuchPanel = -1;
constexpr int kNoSuchControl = -2;
constexpr int kBadValue = -3;
constexpr int kBadAttribute = -4;

// QuitUserInterface sets both and RunUserInterface clears both at its start. The flag also serves
// code that runs outside exec() and asks quitRequested().
int quitCode = 0;
bool quitting = false;

ControlRec *find(int panel, int control) { return UiRegistry::instance().control(panel, control); }

// Gives null for a missing record as well as for a widget of another class, so callers such as
// GetCtrlIndex cover both cases with one test.
template <typename W>
W *as(ControlRec *c) {
    return c ? qobject_cast<W *>(c->widget.data()) : nullptr;
}

// findChild looks only below the widget, so the Led has to sit inside the record's widget and not
// be that widget.
platform::Led *ledOf(ControlRec *c) {
    return c && c->widget ? c->widget->findChild<platform::Led *>() : nullptr;
}

}  // namespace

// The string argument is ignored; resourceId alone picks the description. A parentPanel that is
// not registered leaves the new panel's widget without a parent, while buildPanel still receives
// the number as given.
int LoadPanel(int parentPanel, const char *, int resourceId) {
    const platform::PanelDesc *desc = platform::findPanelDesc(resourceId);
    if (!desc) return kNoSuchPanel;
    QWidget *parent = nullptr;
    if (platform::PanelRec *p = UiRegistry::instance().panel(parentPanel)) parent = p->widget;
    return platform::buildPanel(*desc, parentPanel, parent);
}

// Takes the child panels out of the registry first, then the panel itself. The widget and the
// parent number are copied beforehand because the record must not be read after removePanel. Only
// a panel whose parent number is 0 or less has its widget deleted here; widgets that are Qt
// children of it are destroyed along with it.
int DiscardPanel(int panel) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p) return kNoSuchPanel;
    QWidget *w = p->widget;
    int parent = p->parent;
    for (int child : UiRegistry::instance().childrenOf(panel)) DiscardPanel(child);
    UiRegistry::instance().removePanel(panel);
    if (w && parent <= 0) {
        // The widgets go at the next turn of the event loop; a table's refresh due before
        // then must not read rows its owner frees with the panel.
        for (platform::RowTable *table : w->findChildren<platform::RowTable *>())
            table->setSource(nullptr);
        // Deferred deletion lets a callback of one of the panel's own widgets discard the panel:
        // the widget still exists while that callback returns through it.
        w->deleteLater();
    }
    return 0;
}

int DisplayPanel(int panel) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    p->widget->show();
    return 0;
}

// Width and height are limited separately to the primary screen's usable area: 2000 x 900 on a
// screen with 1920 x 1040 available becomes 1920 x 900.
int SetPanelSize(int panel, int width, int height) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    QSize size(width, height);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    p->widget->resize(size);
    return 0;
}

int InstallPopup(int panel) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    p->popup = true;
    // Set before show(), since Qt applies a change of modality to a visible window only after it
    // has been hidden and shown again.
    p->widget->setWindowModality(Qt::ApplicationModal);
    p->widget->show();
    return 0;
}

// Only hides the window. The panel stays loaded and its modality stays set, so a later
// DisplayPanel shows it as a modal window again.
int RemovePopup(int panel) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    p->popup = false;
    p->widget->hide();
    return 0;
}

namespace {

// Hands the close of a panel's window to the panel callback instead of hiding the window.
class CloseToCallback : public QObject {
public:
    // The window owns the filter as its QObject parent, so the two go together. The object name is
    // how InstallPanelCallback finds the filter again.
    CloseToCallback(QWidget *window, int panel, PanelCallback callback, void *data)
        : QObject(window), panel_(panel), callback_(callback), data_(data) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    static constexpr const char *kName = "platform.closeToCallback";

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Close) return false;
        // A close event starts out accepted, and QWidget::close() hides the window if it is still
        // accepted afterwards. Returning true alone would therefore not keep the window open; it
        // only stops the event from reaching the window's own handler.
        event->ignore();
        // The callback may replace itself through InstallPanelCallback, which deletes this filter,
        // so no member may be read after the call.
        callback_(panel_, EVENT_CLOSE, data_, 0, 0);
        return true;
    }

private:
    int panel_;
    PanelCallback callback_;
    void *data_;
};

}  // namespace

// Keeps at most one filter on a window by deleting the former one before adding the next. A null
// callback only removes it, and the close button then hides the window as usual. The search covers
// direct children only, so filters that belong to panels nested inside this one are left alone.
int InstallPanelCallback(int panel, PanelCallback callback, void *callbackData) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    if (!p || !p->widget) return kNoSuchPanel;
    delete p->widget->findChild<QObject *>(QString::fromLatin1(CloseToCallback::kName),
                                           Qt::FindDirectChildrenOnly);
    if (callback) new CloseToCallback(p->widget, panel, callback, callbackData);
    return 0;
}

int FindPanel(int resourceId) { return UiRegistry::instance().findPanel(resourceId); }

int GetPanelMenuBar(int panel) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    return p ? p->menuBar : kNoSuchPanel;
}

// The panel's own widget must be a QMainWindow; a nested panel gets kNoSuchPanel. The label is
// made at the first call and found again by its name, which is built from the status bar's name,
// so later calls change its text and add no second label.
int SetPanelStatusText(int panel, const char *text) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    auto *window = p ? qobject_cast<QMainWindow *>(p->widget.data()) : nullptr;
    if (!window) return kNoSuchPanel;
    QStatusBar *bar = window->statusBar();
    // A permanent label: temporary status messages are wiped by every menu hover.
    auto *label = bar->findChild<QLabel *>(bar->objectName() + QStringLiteral(".text"));
    if (!label) {
        label = new QLabel;
        label->setObjectName(bar->objectName() + QStringLiteral(".text"));
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long paths elide
        bar->addWidget(label, 1);
    }
    label->setText(QString::fromLocal8Bit(text ? text : ""));
    label->setToolTip(label->text());
    return 0;
}

// Goes through window(), so the number of a nested panel works too and the message appears in the
// enclosing main window. It covers the label of SetPanelStatusText while it lasts, but not the
// warnings, which are permanent widgets. With 0 milliseconds it stays until another message
// replaces it or it is cleared.
int ShowPanelStatusMessage(int panel, const char *text, int milliseconds) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    auto *window = p && p->widget ? qobject_cast<QMainWindow *>(p->widget->window()) : nullptr;
    if (!window) return kNoSuchPanel;
    window->statusBar()->showMessage(QString::fromLocal8Bit(text ? text : ""), milliseconds);
    return 0;
}

// Each key has its own label, so several warnings can stand side by side. On a bar named "bar1"
// the key "disk" gives the label "bar1.warning.disk". A null or empty text hides the label but
// keeps it for the next warning under that key.
int SetPanelWarningText(int panel, const char *key, const char *text) {
    platform::PanelRec *p = UiRegistry::instance().panel(panel);
    auto *window = p ? qobject_cast<QMainWindow *>(p->widget.data()) : nullptr;
    if (!window) return kNoSuchPanel;
    QStatusBar *bar = window->statusBar();
    const QString name = bar->objectName() + QStringLiteral(".warning.") + QString::fromUtf8(key);
    auto *label = bar->findChild<QLabel *>(name);
    if (!label) {
        label = new QLabel;
        label->setObjectName(name);
        label->setAccessibleName(QStringLiteral("Warning"));
        label->setStyleSheet(QStringLiteral(
            "QLabel { color: #b00000; font-weight: bold; border-left: 3px solid #b00000; "
            "padding: 0 6px; margin-left: 6px; }"));
        label->setMinimumWidth(1);  // several long warnings never widen the window; tool tip
        bar->addPermanentWidget(label);
    }
    const QString shown = QString::fromLocal8Bit(text ? text : "");
    label->setText(shown);
    label->setAccessibleDescription(shown);
    label->setToolTip(shown);
    // An empty label left visible would still draw its red border.
    label->setVisible(!shown.isEmpty());
    return 0;
}

// The kind in the description selects the cast, so the widget must be of the class that belongs to
// that kind. A ring gives the data of its current item, not its position, and 0 when it has none.
// Text that is not wholly a number, such as "12a", reads as 0. Kinds without a case of their own
// read the number kept in the record.
int GetCtrlVal(int panel, int control, int &value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    switch (c->desc->kind) {
        case CtrlKind::Toggle: value = as<QCheckBox>(c)->isChecked() ? 1 : 0; break;
        case CtrlKind::Numeric: value = as<platform::NumericBox>(c)->value(); break;
        case CtrlKind::Ring: value = as<QComboBox>(c)->currentData().toInt(); break;
        case CtrlKind::Led: value = ledOf(c)->isOn() ? 1 : 0; break;
        case CtrlKind::Text: value = as<QLineEdit>(c)->text().toInt(); break;
        default: value = c->value; break;
    }
    return 0;
}

// A ring gives the label shown, where the int overload gives the data behind it. Kinds without a
// case here go through the int overload, so a checked toggle reads as "1".
int GetCtrlVal(int panel, int control, std::string &value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    switch (c->desc->kind) {
        case CtrlKind::Text: value = as<QLineEdit>(c)->text().toLocal8Bit().toStdString(); break;
        case CtrlKind::TextBox: value = as<platform::LogView>(c)->store().text(); break;
        case CtrlKind::Ring: value = as<QComboBox>(c)->currentText().toStdString(); break;
        default: {
            int v = 0;
            GetCtrlVal(panel, control, v);
            value = std::to_string(v);
        }
    }
    return 0;
}

int SetCtrlVal(int panel, int control, int value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    switch (c->desc->kind) {
        case CtrlKind::Toggle: as<platform::Toggle>(c)->setCheckedQuietly(value != 0); break;
        case CtrlKind::Numeric: as<platform::NumericBox>(c)->setValue(value); break;
        case CtrlKind::Ring: {
            auto *r = as<platform::Ring>(c);
            // The value is matched against the items' data. With items holding 10, 20 and 30, the
            // value 20 selects index 1, while 25 finds nothing and leaves the selection as it was.
            int index = r->findData(value);
            if (index < 0) return kBadValue;
            r->setIndexQuietly(index);
            break;
        }
        case CtrlKind::Led: ledOf(c)->setOn(value != 0); break;
        case CtrlKind::Text: as<QLineEdit>(c)->setText(QString::number(value)); break;
        default: c->value = value; break;
    }
    return 0;
}

// A text box gains the text at its end, while a text field has its content replaced; ResetTextBox
// is the call that starts a box afresh. Null counts as empty text.
int SetCtrlVal(int panel, int control, const char *value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    if (c->desc->kind == CtrlKind::TextBox) {
        as<platform::LogView>(c)->appendText(value ? value : "");
        return 0;
    }
    if (c->desc->kind != CtrlKind::Text) return kBadValue;
    as<QLineEdit>(c)->setText(QString::fromLocal8Bit(value ? value : ""));
    return 0;
}

// Works by position, unlike GetCtrlVal. The index is -1 when no item is selected, and a control
// that is not a combo box is reported as kNoSuchControl.
int GetCtrlIndex(int panel, int control, int &index) {
    auto *r = as<QComboBox>(find(panel, control));
    if (!r) return kNoSuchControl;
    index = r->currentIndex();
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    auto *r = as<platform::Ring>(find(panel, control));
    if (!r) return kNoSuchControl;
    if (index < 0 || index >= r->count()) return kBadValue;
    r->setIndexQuietly(index);
    return 0;
}

int ResetTextBox(int panel, int control, const char *text) {
    auto *v = as<platform::LogView>(find(panel, control));
    if (!v) return kNoSuchControl;
    v->clearText();
    if (text && *text) v->appendText(text);
    return 0;
}

namespace {

int setTimerAttribute(ControlRec *c, int attribute, int value) {
    if (attribute == ATTR_ENABLED) {
        if (value) {
            // start() on a running timer begins its interval anew, so enabling it again and again
            // would keep pushing the next tick away.
            if (!c->timer->isActive()) c->timer->start();
        } else {
            c->timer->stop();
        }
        return 0;
    }
    if (attribute == ATTR_INTERVAL) {
        c->timer->setInterval(value);
        return 0;
    }
    return kBadAttribute;
}

}  // namespace

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    // Timer controls branch off before the widget is used; they know only ATTR_ENABLED and
    // ATTR_INTERVAL.
    if (c->timer) return setTimerAttribute(c, attribute, value);
    QWidget *w = c->widget;
    switch (attribute) {
        case ATTR_DIMMED:
            w->setEnabled(value == 0);
            if (c->label) c->label->setEnabled(value == 0);
            return 0;
        case ATTR_VISIBLE:
            w->setVisible(value != 0);
            if (c->label) c->label->setVisible(value != 0);
            return 0;
        case ATTR_MAX_VALUE:
            // On a control without limits the call changes nothing and still returns 0;
            // GetCtrlAttribute reads both limits of such a control as 0.
            if (auto *n = as<platform::NumericBox>(c)) n->setMaximum(value);
            return 0;
        case ATTR_MIN_VALUE:
            if (auto *n = as<platform::NumericBox>(c)) n->setMinimum(value);
            return 0;
        default:
            return kBadAttribute;
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, int &value) {
    ControlRec *c = find(panel, control);
    if (!c) return kNoSuchControl;
    if (c->timer) {
        if (attribute == ATTR_ENABLED) value = c->timer->isActive() ? 1 : 0;
        else if (attribute == ATTR_INTERVAL) value = c->timer->interval();
        else return kBadAttribute;
        return 0;
    }
    QWidget *w = c->widget;
    auto *n = as<platform::NumericBox>(c);
    switch (attribute) {
        // isEnabled() is also false when an enclosing widget is disabled, so a control can read as
        // dimmed without having been dimmed itself.
        case ATTR_DIMMED: value = w->isEnabled() ? 0 : 1; return 0;
        // isHidden() reflects the control's own state. isVisible() would be false for every
        // control of a panel that is not on screen yet.
        case ATTR_VISIBLE: value = w->isHidden() ? 0 : 1; return 0;
        case ATTR_MAX_VALUE: value = n ? n->maximum() : 0; return 0;
        case ATTR_MIN_VALUE: value = n ? n->minimum() : 0; return 0;
        case ATTR_WIDTH: value = w->width(); return 0;
        case ATTR_HEIGHT: value = w->height(); return 0;
        default: return kBadAttribute;
    }
}

int SetMenuBarAttribute(int menuBar, int item, int attribute, int value) {
    platform::MenuBarRec *bar = UiRegistry::instance().menuBar(menuBar);
    if (!bar) return kNoSuchPanel;
    auto it = bar->items.find(item);
    if (it == bar->items.end()) return kNoSuchControl;
    if (attribute == ATTR_CHECKED) {
        // An action takes a check mark only once it is checkable. Setting ATTR_CHECKED to 0
        // therefore also turns a plain entry into a checkable one.
        it->second->setCheckable(true);
        it->second->setChecked(value != 0);
        return 0;
    }
    if (attribute == ATTR_DIMMED) {
        it->second->setEnabled(value == 0);
        return 0;
    }
    return kBadAttribute;
}

int GetMenuBarAttribute(int menuBar, int item, int attribute, int &value) {
    platform::MenuBarRec *bar = UiRegistry::instance().menuBar(menuBar);
    if (!bar) return kNoSuchPanel;
    auto it = bar->items.find(item);
    if (it == bar->items.end()) return kNoSuchControl;
    if (attribute == ATTR_CHECKED) value = it->second->isChecked() ? 1 : 0;
    else if (attribute == ATTR_DIMMED) value = it->second->isEnabled() ? 0 : 1;
    else return kBadAttribute;
    return 0;
}

bool platform::quitRequested() { return quitting; }
void platform::resetQuitRequest() { quitting = false; }

// A quit requested before this call is forgotten. The result is quitCode and not what exec()
// returns, so a loop that ends without QuitUserInterface, for instance when the last window
// closes, gives 0.
int RunUserInterface() {
    quitCode = 0;
    quitting = false;
    QApplication::exec();
    return quitCode;
}

// exit() only asks a running event loop to stop, and the caller carries on after this returns.
// Code that turns events itself with ProcessSystemEvents has no such loop to leave and learns of
// the request through quitRequested().
int QuitUserInterface(int returnCode) {
    quitCode = returnCode;
    quitting = true;
    QCoreApplication::exit(returnCode);
    return 0;
}

int ProcessSystemEvents() {
    // Handles what is pending and returns without waiting for more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // What the lines hold is told after the events, as their read notifications were:
    // however far a line's reader thread has got, nothing that came before is left untold.
    platform::endReadRests();
    return 0;
}

// Sends just the posted repaint and layout requests of all widgets. Input, timers and sockets are
// not processed, so their callbacks do not run in the middle of the caller's work.
int ProcessDrawEvents() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return 0;
}

// Qt keeps override cursors on a stack, and each call with on set pushes another. Switching off
// empties the whole stack, so two calls on need only one off, and overrides set elsewhere go as
// well.
void SetWaitCursor(int on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
