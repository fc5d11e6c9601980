#include "platform/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace platform {

namespace {
constexpr int kRefreshMs = 40;
constexpr int kMargin = 4;
}  // namespace

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &LogView::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        followEnd_ = v >= verticalScrollBar()->maximum();
    });
}

int LogView::lineHeight() const { return fontMetrics().lineSpacing(); }

void LogView::appendText(std::string_view text) {
    store_.append(text);
    if (!refreshTimer_.isActive()) refreshTimer_.start();
}

void LogView::clearText() {
    store_.clear();
    selFirst_ = selLast_ = -1;
    followEnd_ = true;
    refresh();
}

void LogView::scrollToEnd() {
    updateScrollBars();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    followEnd_ = true;
    viewport()->update();
}

void LogView::refresh() {
    bool follow = followEnd_;
    updateScrollBars();
    if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    followEnd_ = follow;
    viewport()->update();
}

void LogView::updateScrollBars() {
    int visible = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    long lines = static_cast<long>(store_.lineCount());
    QScrollBar *v = verticalScrollBar();
    v->setPageStep(visible);
    v->setSingleStep(1);
    v->setRange(0, static_cast<int>(std::max(0L, lines - visible)));
    int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    long width = static_cast<long>(store_.longestLine()) * charWidth + 2 * kMargin;
    QScrollBar *h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setSingleStep(charWidth * 4);
    h->setRange(0, static_cast<int>(std::min<long>(std::max(0L, width - viewport()->width()),
                                                    1 << 24)));
}

void LogView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

long LogView::lineAt(int y) const {
    return verticalScrollBar()->value() + std::max(0, y - kMargin) / lineHeight();
}

void LogView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    const int lh = lineHeight();
    const int ascent = fontMetrics().ascent();
    const long first = verticalScrollBar()->value();
    const long count = viewport()->height() / lh + 2;
    const int x = kMargin - horizontalScrollBar()->value();
    const long lines = static_cast<long>(store_.lineCount());
    for (long i = first; i < std::min(lines, first + count); ++i) {
        int y = kMargin + static_cast<int>(i - first) * lh;
        if (i >= std::min(selFirst_, selLast_) && i <= std::max(selFirst_, selLast_) &&
            selFirst_ >= 0) {
            p.fillRect(0, y, viewport()->width(), lh, palette().highlight());
            p.setPen(palette().highlightedText().color());
        } else {
            p.setPen(palette().text().color());
        }
        std::string text = store_.line(static_cast<size_t>(i));
        p.drawText(x, y + ascent, QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void LogView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        emit rightClicked();
        return;
    }
    selFirst_ = selLast_ = lineAt(event->position().toPoint().y());
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    selLast_ = lineAt(event->position().toPoint().y());
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selFirst_ = 0;
        selLast_ = static_cast<long>(store_.lineCount()) - 1;
        viewport()->update();
        return;
    }
    if (event->matches(QKeySequence::Copy) && selFirst_ >= 0) {
        std::string out;
        long a = std::min(selFirst_, selLast_), b = std::max(selFirst_, selLast_);
        for (long i = a; i <= b && i < static_cast<long>(store_.lineCount()); ++i)
            out += store_.line(static_cast<size_t>(i)) + "\n";
        QApplication::clipboard()->setText(QString::fromLocal8Bit(out.data(), static_cast<qsizetype>(out.size())));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace platform
