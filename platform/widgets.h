// Small widgets behind the control kinds. Each tells an operator's change (mouse,
// keyboard, accessibility action) apart from a value set by code, and says so with a
// `committed` signal: the panel builder turns that into the commit event.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QSplitter>
#include <QSpinBox>
#include <QWidget>

#include "platform/picture.h"

namespace platform {

// A number confirmed with Enter or changed by one arrow step commits; typing does not.
// Text outside the range is never confirmed: the box gets a red frame and says the range.
class NumericBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NumericBox(QWidget *parent = nullptr);
    void stepBy(int steps) override;
    bool showsRangeError() const { return rangeError_; }
    QString rangeText() const;  // "0x00..0xFF", "1..256"

signals:
    void committed();
    void rightClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;

private:
    void showRangeError(bool on);

    bool rangeError_ = false;
    QString plainToolTip_;
};

// A switch: every change of its state that code did not make is a commit, whether it
// came from a click, the space bar or an assistive tool's toggle action.
class Toggle : public QCheckBox {
    Q_OBJECT
public:
    explicit Toggle(const QString &text, QWidget *parent = nullptr);
    void setCheckedQuietly(bool on);  // from code: no commit

signals:
    void committed();
};

// A ring: choosing an item (even the current one again) or changing the item by any
// other means commits once; a value set by code does not.
class Ring : public QComboBox {
    Q_OBJECT
public:
    explicit Ring(QWidget *parent = nullptr);
    void setIndexQuietly(int index);  // from code: no commit

signals:
    void committed();

private:
    bool changePending_ = false;
};

// A tab page that scrolls when the window is smaller than the page, and otherwise asks
// for the page's whole size (QScrollArea caps its wish at a guess and keeps the size
// the page had before it was styled).
class PageScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit PageScroll(QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// Two groups one above the other with a bar between them the operator drags. When first shown
// the upper one gets the height it asks for, up to three quarters of the whole, and the lower
// one the rest.
class GroupSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit GroupSplitter(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool sized_ = false;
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

// A picture control: paints its shapes on a white ground, scaled from the size they were
// drawn for to its own. A size other than the picture's is told with `resized`, so the owner
// can draw them again for it; text then keeps its size instead of being stretched.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    const Picture &picture() const { return picture_; }
    void setPicture(Picture picture);
    QSize sizeHint() const override { return {480, 180}; }
    QSize minimumSizeHint() const override { return {320, 140}; }

signals:
    void resized(int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Picture picture_;
};

}  // namespace platform
