// Small widgets behind the control kinds: a numeric box that tells an operator's
// confirmation (Enter, one arrow step) apart from a value set by code, and an LED.
#pragma once
#include <QSpinBox>
#include <QWidget>

namespace platform {

class NumericBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NumericBox(QWidget *parent = nullptr);
    void stepBy(int steps) override;

signals:
    void committed();
    void rightClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};

class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget *parent = nullptr);
    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool on_ = false;
};

}  // namespace platform
