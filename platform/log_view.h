// The message log box: a scroll area that paints only the visible lines of a LogStore.
// Appends are batched into one repaint per frame interval; the view follows the end
// while it is scrolled to the bottom.
#pragma once
#include <QAbstractScrollArea>
#include <QTimer>

#include "platform/log_store.h"

namespace platform {

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);

    void appendText(std::string_view text);
    void clearText();
    const LogStore &store() const { return store_; }
    void scrollToEnd();

signals:
    void rightClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void updateScrollBars();
    long lineAt(int y) const;
    int lineHeight() const;

    LogStore store_;
    QTimer refreshTimer_;
    bool followEnd_ = true;
    long selFirst_ = -1;
    long selLast_ = -1;
};

}  // namespace platform
