// The message log as screen readers and UI test tools see it: a read-only multi-line
// text whose content is the lines in view.
#include <QAccessibleWidget>

#include "platform/log_view.h"

namespace platform {

namespace {

// Keeps no copy of the text: each query asks the LogView again, so offsets count characters of
// what is in view at that moment and go stale when the log scrolls or grows. The text interface's
// calls to move the caret, select or scroll do nothing.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView *view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The text interface is a second base class, so the cast shifts the pointer to that part of
    // the object; returning plain this as void* would hand the caller the wrong address.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return view()->visibleText();
        return QAccessibleWidget::text(t);
    }

    // Text: the lines in view. The log has no caret; selection is by whole lines on
    // screen and is not offered here.
    QString text(int startOffset, int endOffset) const override {
        // Offsets 3 and 8 give the five characters 3 to 7, as mid() takes a length and not an end.
        return view()->visibleText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(view()->visibleText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override { return view()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return view()->offsetAtPoint(point); }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

private:
    // The cast holds because the constructor accepts only a LogView.
    LogView *view() const { return static_cast<LogView *>(widget()); }
};

// Qt calls the factory with an object's class names from the most derived up; null passes the
// question on, and Qt owns an interface returned.
QAccessibleInterface *logViewAccessible(const QString &className, QObject *object) {
    if (className != QLatin1String("platform::LogView")) return nullptr;
    auto *view = qobject_cast<LogView *>(object);
    return view ? new LogViewAccessible(view) : nullptr;
}

}  // namespace

void installLogViewAccessible() {
    // The LogView constructor comes here each time; the static's initializer runs only the first
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(logViewAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace platform
