// The message log box: a scroll area that paints only the visible lines of a LogStore.
// Appends are batched into one repaint per frame interval; the view follows the end
// while it is scrolled to the bottom.
#pragma once
#include <QAbstractScrollArea>
#include <QAccessibleEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <functional>

#include "platform/log_store.h"

namespace platform {

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);

    void appendText(std::string_view text);
    void clearText();
    const LogStore &store() const { return store_; }
    // Where older lines go ("": the system's temporary folder); for the tests.
    void setSpillFolder(std::string folder) { store_.setSpillFolder(std::move(folder)); }
    void scrollToEnd();
    // A few lines: the log takes the height the camera panels leave over.
    QSize sizeHint() const override;

    // What assistive tools read: the lines in view, one per text line, and where a
    // character of that text sits on the screen.
    QString visibleText() const;
    QRect characterRect(int offset) const;  // global coordinates
    int offsetAtPoint(QPoint global) const;

signals:
    void rightClicked();
    // Older lines cannot go to the temporary file and stay in memory (said once, when it
    // starts), or they go there again (an empty text).
    void spillWarning(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void tellSpillTrouble();
    qreal uniformColumn() const;
    void drawLine(QPainter &p, int baseline, const std::string &text, qreal column) const;
    void announceLastLine();
    long firstVisibleLine() const;
    long visibleLineCount() const;
    void updateScrollBars(bool toEnd);  // toEnd: the view moves to the last line
    long lineAt(int y) const;
    int lineHeight() const;

    LogStore store_;
    QTimer refreshTimer_;
    QElapsedTimer lastRefresh_;  // since the last repaint of grown text
    QTimer announceTimer_;       // at most a few announcements a second, only for a listener
    std::string announced_;
    size_t announcedLines_ = 0;
    bool followEnd_ = true;
    bool spillTrouble_ = false;
    long selFirst_ = -1;
    long selLast_ = -1;
};

// Where the log's announcements go: the accessibility bus while a client listens (the
// default), or a recorder (the offscreen platform of the tests has no bus).
using AnnouncementSink = std::function<void(QAccessibleEvent *)>;
void setLogAnnouncementSink(AnnouncementSink sink);  // empty: the accessibility bus

// Registers, once, the accessible interface that lets screen readers read the log.
void installLogViewAccessible();

}  // namespace platform
