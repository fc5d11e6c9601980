/*
 * Implements the widgets behind the panels' controls. The number box, check box and choice list
 * report user input through one signal, `committed`; the latter two also have quiet setters that
 * change the state without it. The number box lets text outside its range stand, but confirms
 * nothing and gives the reason until the text is valid. The LED and the picture view hold what
 * they show, repaint when it is set, and describe it to assistive tools.
 */
#include "platform/widgets.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

#include "platform/picture_paint.h"

namespace platform {

NumericBox::NumericBox(QWidget *parent) : QSpinBox(parent) {
    // Keeps valueChanged silent during typing; otherwise entering 120 would report 1 and 12 on the
    // way.
    setKeyboardTracking(false);
    setAccelerated(true);
    // The red frame goes as soon as the text is back in range.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Only ever clears the error: a number still being typed is not marked before Return is
        // pressed.
        if (rangeError_ && hasAcceptableInput()) showRangeError(false);
    });
}

void NumericBox::stepBy(int steps) {
    int before = value();
    QSpinBox::stepBy(steps);
    showRangeError(false);
    // A step at the limit that leaves the value unchanged commits nothing.
    if (value() != before) emit committed();
}

void NumericBox::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return is used up here and does not reach the base class or the parent, where it could
        // trigger a dialog's default button.
        event->accept();
        if (!hasAcceptableInput()) {
            showRangeError(true);  // nothing is confirmed, nothing is sent
            return;
        }
        // With keyboard tracking off, the typed text may not be the value yet. It has to be by the
        // time receivers of `committed` read it. Return commits even an unchanged value.
        interpretText();
        showRangeError(false);
        emit committed();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void NumericBox::focusOutEvent(QFocusEvent *event) {
    // Valid text becomes the value here without a `committed`: only Return and steps emit it.
    QSpinBox::focusOutEvent(event);  // text out of range goes back to the value
    if (hasAcceptableInput()) showRangeError(false);
}

QString NumericBox::rangeText() const {
    // With the prefix 0x, base 16 and limits 0 and 255 this gives 0x00..0xFF.
    return prefix() + textFromValue(minimum()) + QStringLiteral("..") + prefix() +
           textFromValue(maximum());
}

void NumericBox::showRangeError(bool on) {
    // A second Return on the same bad text only brings the tip up again. Going on would save the
    // error text as the plain tool tip, and the original would be lost.
    if (on == rangeError_) {
        if (on) QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
        return;
    }
    rangeError_ = on;
    if (on) {
        plainToolTip_ = toolTip();
        QString why = QStringLiteral("Out of range: %1").arg(rangeText());
        setStyleSheet(QStringLiteral("QSpinBox { border: 2px solid #d01010; }"));
        setToolTip(plainToolTip_.isEmpty() ? why : why + QLatin1Char('\n') + plainToolTip_);
        setAccessibleDescription(why);
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
        return;
    }
    setStyleSheet(QString());
    setToolTip(plainToolTip_);
    setAccessibleDescription(QString());
    QToolTip::hideText();
}

// Hexadecimal boxes show upper-case digits with a 0x prefix, as the protocol writes them.
QString NumericBox::textFromValue(int value) const {
    if (displayIntegerBase() != 16) return QSpinBox::textFromValue(value);
    // As wide as the largest value: 0x05 for a byte, 0x0562 for a register number.
    int width = static_cast<int>(QString::number(maximum(), 16).size());
    // The digits are padded without the sign, which is put in front afterwards: with a maximum of
    // 255, 10 becomes 0A and -5 becomes -05.
    QString digits = QString::number(value < 0 ? -value : value, 16)
                         .toUpper()
                         .rightJustified(width, QLatin1Char('0'));
    return (value < 0 ? QStringLiteral("-") : QString()) + digits;
}

int NumericBox::valueFromText(const QString &text) const {
    if (displayIntegerBase() != 16) return QSpinBox::valueFromText(text);
    QString t = text.trimmed();
    t.remove(prefix());
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) t = t.mid(2);
    bool ok = false;
    int v = t.toInt(&ok, 16);
    // Text that is not a hexadecimal number leaves the current value standing.
    return ok ? v : value();
}

// A number outside the range may be typed (and is then refused with its reason) rather
// than swallowed keystroke by keystroke.
QValidator::State NumericBox::validate(QString &text, int &pos) const {
    QString t = text;
    t.remove(prefix());
    t = t.trimmed();
    // Lets the user clear the box and type anew; Return does not confirm an empty box.
    if (t.isEmpty()) return QValidator::Intermediate;
    if (displayIntegerBase() != 16) {
        QValidator::State s = QSpinBox::validate(text, pos);
        bool ok = false;
        t.toInt(&ok, 10);
        // With a maximum of 255 the base class calls 300 invalid, which would block the last
        // keystroke. As it reads as an integer, it becomes Intermediate; letters stay invalid.
        return s == QValidator::Invalid && ok ? QValidator::Intermediate : s;
    }
    bool ok = false;
    int v = t.toInt(&ok, 16);
    if (!ok) return QValidator::Invalid;
    // Intermediate text stays in the box but fails hasAcceptableInput(), which is what makes
    // Return show the range error.
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

Toggle::Toggle(const QString &text, QWidget *parent) : QCheckBox(text, parent) {
    // toggled also fires when the program calls setChecked(), so changes that must not count as
    // input go through setCheckedQuietly().
    connect(this, &QCheckBox::toggled, this, &Toggle::committed);
}

void Toggle::setCheckedQuietly(bool on) {
    QSignalBlocker quiet(this);
    setChecked(on);
}

Ring::Ring(QWidget *parent) : QComboBox(parent) {
    // Choosing an item emits the index change first and then `activated`, in one go; a
    // change made any other way (an assistive tool) has no `activated` and commits on
    // its own once control returns to the event loop.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        // For a choice from the list, `activated` clears this flag before the timer fires, so one
        // choice gives one commit instead of two.
        changePending_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!changePending_) return;
            changePending_ = false;
            emit committed();
        });
    });
    // Choosing the item that is already current changes no index but still arrives here, and so
    // commits again.
    connect(this, &QComboBox::activated, this, [this] {
        changePending_ = false;
        emit committed();
    });
}

void Ring::setIndexQuietly(int index) {
    // With the signals blocked the index handler above does not run, so no delayed commit is left
    // behind.
    QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

PageScroll::PageScroll(QWidget *parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

QSize PageScroll::sizeHint() const {
    // Asks for the page's full size, where QScrollArea's own hint is capped. Without a page the
    // hint is invalid, which layouts take as no preference.
    QSize page = widget() ? widget()->sizeHint() : QSize();
    return page + QSize(2 * frameWidth(), 2 * frameWidth());
}

GroupSplitter::GroupSplitter(QWidget *parent) : QSplitter(Qt::Vertical, parent) {
    setChildrenCollapsible(false);
}

void GroupSplitter::showEvent(QShowEvent *event) {
    QSplitter::showEvent(event);
    // Only the first showing sets the sizes; later ones keep the split the user has dragged.
    if (sized_) return;
    sized_ = true;
    // Once the window's layout has given the splitter its height.
    QTimer::singleShot(0, this, [this] {
        if (count() != 2 || height() <= 0) return;
        const int whole = height() - handleWidth();
        // The upper part gets the height it asks for, up to three quarters. At height 405 with a
        // handle of 5, `whole` is 400: a hint of 350 is cut to 300 and leaves 100, a hint of 200
        // leaves 200.
        const int upper = std::min(widget(0)->sizeHint().height(), whole * 3 / 4);
        setSizes({upper, whole - upper});
    });
}

namespace {

// What an assistive tool learns of an LED: a read-only check box, checked when lit.
class LedAccessible : public QAccessibleWidget {
public:
    explicit LedAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<Led *>(widget())->isOn();
        s.readOnly = true;
        s.focusable = false;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<Led *>(widget())->isOn() ? QStringLiteral("on")
                                                        : QStringLiteral("off");
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *ledAccessible(const QString &className, QObject *object) {
    // Qt asks the factory about other classes too; null passes those on. The string has to match
    // the class's full name, so renaming Led or its namespace means changing it here.
    if (className != QLatin1String("platform::Led") || !object || !object->isWidgetType())
        return nullptr;
    return new LedAccessible(static_cast<QWidget *>(object));
}

}  // namespace

Led::Led(QWidget *parent) : QWidget(parent) {
    // The static initializer runs once, with the first LED, so the factory is not installed again
    // for each further one.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ledAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setFixedSize(18, 18);
}

void Led::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
    QAccessible::State changed;
    // Names the state that changed, not its new value, so it is true when the LED goes off as
    // well. Tools then read the new value through state(), which is why `on_` is set first.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void Led::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(on_ ? QColor(40, 200, 60) : QColor(70, 80, 70));
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

PictureView::PictureView(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(Picture picture) {
    picture_ = std::move(picture);
    // Read from `picture_`, because the parameter has been moved from.
    setAccessibleDescription(QString::fromStdString(picture_.description));
    update();
}

void PictureView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().mid().color());
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, outside the
    // widget without this adjustment.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // An empty picture leaves just the white frame, and the divisions below never see a zero.
    if (picture_.width <= 0 || picture_.height <= 0) return;
    // Each axis is stretched on its own: a 400 by 300 picture in an 800 by 300 view is scaled by 2
    // and 1, until one drawn for the new size arrives.
    painter.scale(static_cast<qreal>(width()) / picture_.width,
                  static_cast<qreal>(height()) / picture_.height);
    paintPicture(painter, picture_);
}

void PictureView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // No signal when the picture already has this size, which spares drawing it again.
    if (size() != QSize(picture_.width, picture_.height)) emit resized(width(), height());
}

}  // namespace platform
