#include "platform/widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace platform {

NumericBox::NumericBox(QWidget *parent) : QSpinBox(parent) {
    setKeyboardTracking(false);
    setAccelerated(true);
}

void NumericBox::stepBy(int steps) {
    int before = value();
    QSpinBox::stepBy(steps);
    if (value() != before) emit committed();
}

void NumericBox::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        interpretText();
        emit committed();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

// Hexadecimal boxes show upper-case digits with a 0x prefix, as the protocol writes them.
QString NumericBox::textFromValue(int value) const {
    if (displayIntegerBase() != 16) return QSpinBox::textFromValue(value);
    // As wide as the largest value: 0x05 for a byte, 0x0562 for a register number.
    int width = static_cast<int>(QString::number(maximum(), 16).size());
    QString digits = QString::number(value < 0 ? -value : value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
    return (value < 0 ? QStringLiteral("-") : QString()) + digits;
}

int NumericBox::valueFromText(const QString &text) const {
    if (displayIntegerBase() != 16) return QSpinBox::valueFromText(text);
    QString t = text.trimmed();
    t.remove(prefix());
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) t = t.mid(2);
    bool ok = false;
    int v = t.toInt(&ok, 16);
    return ok ? v : value();
}

QValidator::State NumericBox::validate(QString &text, int &pos) const {
    if (displayIntegerBase() != 16) return QSpinBox::validate(text, pos);
    QString t = text;
    t.remove(prefix());
    t = t.trimmed();
    if (t.isEmpty()) return QValidator::Intermediate;
    bool ok = false;
    int v = t.toInt(&ok, 16);
    if (!ok) return QValidator::Invalid;
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

Led::Led(QWidget *parent) : QWidget(parent) { setFixedSize(18, 18); }

void Led::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

void Led::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(on_ ? QColor(40, 200, 60) : QColor(70, 80, 70));
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

}  // namespace platform
