#include "platform/log_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <numeric>

namespace platform {

namespace {
// A log that grows repaints at most this often; the first text after a quiet spell shows
// after kFirstRefreshMs (a burst of lines arriving together still makes one repaint), so a
// committed control's trace appears at once while a streaming line costs few repaints.
constexpr int kRefreshMs = 200;
constexpr int kFirstRefreshMs = 15;
constexpr int kAnnounceMs = 250;

AnnouncementSink &announcementSink() {
    static AnnouncementSink sink;
    return sink;
}

bool someoneListens() {
    return announcementSink() || QAccessible::isActive();
}

void announce(QAccessibleEvent *event) {
    if (announcementSink())
        announcementSink()(event);
    else
        QAccessible::updateAccessibility(event);
}
constexpr int kMargin = 4;

// A scroll bar that repaints only when what it shows changes. A long log that grows by a
// few lines leaves its handle where it was, and a repaint of the bar (with what lies
// behind it) is a good part of the cost of each refresh. Changes made together (a new
// range and the value that follows the end) are judged together.
class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

    // Steps and range (from 0), and the value at the end if `toEnd`. The scroll area hears
    // of a new range only when the bar has to appear or go (it lays itself out anew at
    // every range it hears of, and repaints all it holds).
    void set(int pageStep, int singleStep, int maximumValue, bool toEnd) {
        const bool wasNeeded = maximum() > minimum();
        const int oldValue = value();
        holding_ = true;
        {
            QSignalBlocker quiet(this);
            setPageStep(pageStep);
            setSingleStep(singleStep);
            setRange(0, maximumValue);
            if (toEnd) setValue(maximum());
        }
        holding_ = false;
        if ((maximum() > minimum()) != wasNeeded) emit rangeChanged(minimum(), maximum());
        if (value() != oldValue) emit valueChanged(value());
        repaintIfChanged(SliderValueChange);
    }

protected:
    void sliderChange(SliderChange change) override {
        if (!holding_) repaintIfChanged(change);
    }

    void paintEvent(QPaintEvent *event) override {
        shown_ = look();
        QScrollBar::paintEvent(event);
    }

private:
    struct Look {
        QRect handle;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look &) const = default;
    };

    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        this),
                value() == minimum(), value() == maximum()};
    }

    void repaintIfChanged(SliderChange change) {
        if (look() != shown_) QScrollBar::sliderChange(change);
    }

    Look shown_;
    bool holding_ = false;
};

SteadyScrollBar *steady(QScrollBar *bar) {
    return static_cast<SteadyScrollBar *>(bar);
}
}  // namespace

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &LogView::refresh);
    announceTimer_.setSingleShot(true);
    announceTimer_.setInterval(kAnnounceMs);
    connect(&announceTimer_, &QTimer::timeout, this, &LogView::announceLastLine);
    installLogViewAccessible();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { followEnd_ = v >= verticalScrollBar()->maximum(); });
}

QSize LogView::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QLatin1Char('0')) * 80,
            lineHeight() * 6 + 2 * kMargin + 2 * frameWidth()};
}

int LogView::lineHeight() const {
    return fontMetrics().lineSpacing();
}

void LogView::appendText(std::string_view text) {
    store_.append(text);
    if (store_.spillProblem().empty() == spillTrouble_) tellSpillTrouble();
    if (refreshTimer_.isActive()) return;
    const qint64 since = lastRefresh_.isValid() ? lastRefresh_.elapsed() : kRefreshMs;
    refreshTimer_.start(static_cast<int>(std::max<qint64>(kFirstRefreshMs, kRefreshMs - since)));
}

void LogView::tellSpillTrouble() {
    spillTrouble_ = !store_.spillProblem().empty();
    emit spillWarning(spillTrouble_ ? QStringLiteral("Message log: older lines kept in memory (%1)")
                                          .arg(QString::fromStdString(store_.spillProblem()))
                                    : QString());
}

void LogView::clearText() {
    store_.clear();
    if (spillTrouble_) tellSpillTrouble();
    announced_.clear();
    announcedLines_ = 0;
    selFirst_ = selLast_ = -1;
    followEnd_ = true;
    refresh();
}

void LogView::scrollToEnd() {
    updateScrollBars(true);
    followEnd_ = true;
    viewport()->update();
}

void LogView::refresh() {
    lastRefresh_.start();
    bool follow = followEnd_;
    updateScrollBars(follow);
    followEnd_ = follow;
    viewport()->update();
    if (someoneListens() && !announceTimer_.isActive()) announceTimer_.start();
}

long LogView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

long LogView::visibleLineCount() const {
    long fit = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    return std::min(fit, static_cast<long>(store_.lineCount()) - firstVisibleLine());
}

QString LogView::visibleText() const {
    std::string out;
    long first = firstVisibleLine();
    long end = first + visibleLineCount();
    // The open line after the last line break is empty until text arrives: not a line.
    if (end > first && end == static_cast<long>(store_.lineCount()) &&
        store_.line(static_cast<size_t>(end - 1)).empty())
        --end;
    for (long i = first; i < end; ++i) {
        if (i > first) out += '\n';
        out += store_.line(static_cast<size_t>(i));
    }
    return QString::fromLocal8Bit(out.data(), static_cast<qsizetype>(out.size()));
}

QRect LogView::characterRect(int offset) const {
    QString text = visibleText();
    if (offset < 0 || offset >= text.size()) return {};
    auto line = static_cast<int>(text.left(offset).count(QLatin1Char('\n')));
    int lineStart =
        offset == 0 ? 0 : static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
    int column = offset - lineStart;
    int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QPoint topLeft(kMargin - horizontalScrollBar()->value() + column * charWidth,
                   kMargin + line * lineHeight());
    return {viewport()->mapToGlobal(topLeft), QSize(charWidth, lineHeight())};
}

int LogView::offsetAtPoint(QPoint global) const {
    QPoint p = viewport()->mapFromGlobal(global);
    if (!viewport()->rect().contains(p)) return -1;
    QStringList lines = visibleText().split(QLatin1Char('\n'));
    long line = (std::max(0, p.y() - kMargin)) / lineHeight();
    if (line >= lines.size()) return -1;
    int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int column = (p.x() - kMargin + horizontalScrollBar()->value()) / charWidth;
    int offset = 0;
    for (long i = 0; i < line; ++i)
        offset += static_cast<int>(lines[i].size()) + 1;
    return offset + std::clamp(column, 0, static_cast<int>(lines[line].size()));
}

// The newest line is told to a listening screen reader, so that an inquiry's answer is
// heard without hunting for it; a burst of lines is told as its last line only.
void LogView::announceLastLine() {
    if (!someoneListens()) return;
    size_t lines = store_.lineCount();
    std::string last = lines ? store_.line(lines - 1) : std::string();
    if (last.empty() && lines > 1) last = store_.line(lines - 2);
    if (last.empty() || (last == announced_ && lines == announcedLines_)) return;
    announced_ = last;
    announcedLines_ = lines;
    QString text = QString::fromLocal8Bit(last.data(), static_cast<qsizetype>(last.size()));
    QAccessibleValueChangeEvent changed(this, text);
    announce(&changed);
    QString shown = visibleText();
    int at = std::max(0, static_cast<int>(shown.lastIndexOf(text)));
    QAccessibleTextInsertEvent inserted(this, at, text);
    announce(&inserted);
}

void LogView::updateScrollBars(bool toEnd) {
    int visible = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    long lines = static_cast<long>(store_.lineCount());
    int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    long width = static_cast<long>(store_.longestLine()) * charWidth + 2 * kMargin;
    steady(verticalScrollBar())
        ->set(visible, 1, static_cast<int>(std::max(0L, lines - visible)), toEnd);
    steady(horizontalScrollBar())
        ->set(viewport()->width(), charWidth * 4,
              static_cast<int>(std::min<long>(std::max(0L, width - viewport()->width()), 1 << 24)),
              false);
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
    const long first = verticalScrollBar()->value();
    const long count = viewport()->height() / lh + 2;
    const long lines = static_cast<long>(store_.lineCount());
    const qreal column = uniformColumn();
    for (long i = first; i < std::min(lines, first + count); ++i) {
        int y = kMargin + static_cast<int>(i - first) * lh;
        if (i >= std::min(selFirst_, selLast_) && i <= std::max(selFirst_, selLast_) &&
            selFirst_ >= 0) {
            p.fillRect(0, y, viewport()->width(), lh, palette().highlight());
            p.setPen(palette().highlightedText().color());
        } else {
            p.setPen(palette().text().color());
        }
        drawLine(p, y + fontMetrics().ascent(), store_.line(static_cast<size_t>(i)), column);
    }
}

// The width of every printable ASCII character when the font gives them all one width
// (a monospace font; measured, as fonts do not all say so), else 0.
qreal LogView::uniformColumn() const {
    const QFontMetricsF metrics(font());
    const qreal column = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char c : {' ', 'i', 'W', 'F', ':', '.'})
        if (metrics.horizontalAdvance(QLatin1Char(c)) != column) return 0;
    return column;
}

// Only the columns in view are laid out when every character of the line up to there is
// one column wide (plain printable ASCII, `column` wide): a line of thousands of characters
// costs no more to draw than the width of the box. Other lines are drawn whole.
void LogView::drawLine(QPainter &p, int baseline, const std::string &text, qreal column) const {
    const int scrolled = horizontalScrollBar()->value();
    qreal x = kMargin - scrolled;
    size_t from = 0;
    size_t end = text.size();
    if (column > 0) {
        const auto first = static_cast<size_t>(scrolled / column);
        const size_t last =
            std::min(end, first + static_cast<size_t>(viewport()->width() / column) + 2);
        if (std::all_of(text.begin(), text.begin() + static_cast<long>(last),
                        [](char c) { return c >= ' ' && c < 0x7F; })) {
            // Text is placed in 1/64 pixels: starting at a column whose place is a whole
            // pixel keeps every glyph exactly where the whole line would put it.
            const size_t step = 64 / std::gcd(std::lround(column * 64), 64L);
            from = std::min(first / step * step, last);
            end = last;
            x += column * static_cast<qreal>(from);
        }
    }
    p.drawText(QPointF(x, baseline),
               QString::fromLocal8Bit(text.data() + from, static_cast<qsizetype>(end - from)));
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
        const long a = std::min(selFirst_, selLast_), b = std::max(selFirst_, selLast_);
        const std::string out =
            store_.lines(static_cast<size_t>(a), static_cast<size_t>(b - a + 1));
        QApplication::clipboard()->setText(
            QString::fromLocal8Bit(out.data(), static_cast<qsizetype>(out.size())));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void setLogAnnouncementSink(AnnouncementSink sink) {
    announcementSink() = std::move(sink);
}

}  // namespace platform
