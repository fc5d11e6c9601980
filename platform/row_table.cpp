/*
 * Shows the rows of a source in a scrolling table that fetches and paints just the rows in view.
 * Notices of new rows start a short timer, and the refresh it triggers reads the row count,
 * adjusts the scroll bars and repaints. The vertical scroll bar counts in rows, and its position
 * decides whether the table follows the end as rows arrive. Mouse and keyboard move a current row,
 * which is announced by a signal and described to screen readers. A pane around the table adds a
 * status line and a row count that is updated on each refresh signal.
 */
#include "platform/row_table.h"

#include "platform/ui.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

namespace {

// Also the longest a notice of new rows waits before it is shown, as the timer is not restarted by
// later notices.
constexpr int kRefreshMs = 100;
constexpr int kPadding = 6;           // each side of a cell's text
// The column that takes the rest is at least this wide: beyond it, the table scrolls; within
// it, the column ends at the table's edge and its text is cut short with an ellipsis (the
// whole row is in the tool tip).
constexpr int kStretchMinChars = 16;

struct ToneLook {
    RowTone tone;
    const char *colour;  // nullptr: the palette's text colour
    bool bold;
    bool italic;
    const char *marker;      // in the margin, for those who do not tell the colours apart
    const char *background;  // nullptr: none
};

// clang-format off
constexpr ToneLook kLooks[] = {
    {RowTone::Plain,   nullptr,   false, false, "",  nullptr},
    {RowTone::Blue,    "#1f4e9c", false, false, "",  nullptr},
    {RowTone::Purple,  "#6a3d9a", false, false, "",  nullptr},
    {RowTone::Grey,    "#66666b", false, false, "",  nullptr},
    {RowTone::Green,   "#1b6e2c", false, false, "",  nullptr},
    {RowTone::Teal,    "#00656e", false, false, "",  nullptr},
    {RowTone::Warning, "#8a4b00", false, true,  "?", "#fff4e0"},
    {RowTone::Alert,   "#b00000", true,  false, "!", "#fde6e6"},
};
// clang-format on

const ToneLook &lookOf(RowTone tone) {
    // Searched by tone, not indexed, so the order of the table does not have to match the enum.
    // The first entry must stay the Plain one, as it also serves a tone that is not listed.
    for (const ToneLook &look : kLooks)
        if (look.tone == tone) return look;
    return kLooks[0];
}

QString fromUtf8(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

RowTable::RowTable(QWidget *parent) : QAbstractScrollArea(parent) {
    // Column widths are given in characters, which is exact only in a font whose characters are
    // equally wide.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &RowTable::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Reaching the bottom turns following on and leaving it turns it off, whether the operator
        // or the code moved the bar. The signal goes out only when that state changes, so that the
        // count line can change its wording without being rewritten at each scroll step.
        const bool follow = v >= verticalScrollBar()->maximum();
        const bool changed = follow != followEnd_;
        followEnd_ = follow;
        viewport()->update();
        if (changed) emit refreshed();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

QSize RowTable::sizeHint() const {
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    return {charWidth * 100, headerHeight() + rowHeight() * 8 + 2 * frameWidth()};
}

int RowTable::rowHeight() const {
    return fontMetrics().lineSpacing() + 4;
}
int RowTable::headerHeight() const {
    return rowHeight() + 2;
}
int RowTable::gutter() const {
    return fontMetrics().horizontalAdvance(QLatin1Char('!')) + 2 * kPadding;
}

// The source is kept by pointer and read at every repaint, so it must stay alive until another
// source or nullptr is set. Columns are measured here only: the source must not change their
// number while it is in use.
void RowTable::setSource(RowSource *source) {
    if (source == source_) {  // the same rows: the current row stays
        refreshNow();
        return;
    }
    source_ = source;
    current_ = -1;
    rows_ = 0;
    // Before the refresh, which needs the column widths for the horizontal scroll range.
    layoutColumns();
    refreshNow();
}

void RowTable::rowsChanged(bool reset) {
    reset_ = reset_ || reset;
    // A running timer is left alone. Restarting it at each notice would put off the repaint for as
    // long as rows keep arriving faster than the interval.
    if (!refreshTimer_.isActive()) refreshTimer_.start();
}

void RowTable::refreshNow() {
    // A refresh that was already due is covered by this one.
    refreshTimer_.stop();
    refresh();
}

void RowTable::refresh() {
    // Kept aside because changing the range can move the bar, and its handler then overwrites
    // followEnd_. Say 200 rows with 20 in view, scrolled back to 150: if a filter leaves 100 rows,
    // the maximum falls to 80, the bar is pushed to 80, and the handler takes that for a wish to
    // follow.
    const bool follow = followEnd_;
    // The one place where the source is asked for its count. Painting, hit testing and key
    // handling use this stored number, so until the next refresh the source must be able to answer
    // for any row below it.
    rows_ = source_ ? source_->rowCount() : 0;
    // If the rows shrink below the current row, the last one takes its place: row 49 becomes 29
    // when 30 rows are left, and -1 when none are.
    if (current_ >= static_cast<long>(rows_)) current_ = rows_ ? static_cast<long>(rows_) - 1 : -1;
    reset_ = false;
    updateScrollBars();
    if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    followEnd_ = follow;
    viewport()->update();
    emit refreshed();
}

void RowTable::layoutColumns() {
    widths_.clear();
    if (!source_) return;
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const TableColumn &c : source_->columns()) {
        const int title = fontMetrics().horizontalAdvance(QString::fromUtf8(c.title));
        // One character is added as slack. With characters 8 pixels wide, a column of 10 takes 11
        // * 8 + 2 * 6 = 100 pixels, or more if its title is wider.
        const int chars = (c.widthChars > 0 ? c.widthChars : kStretchMinChars) + 1;
        widths_.push_back(std::max(chars * charWidth, title) + 2 * kPadding);
    }
}

void RowTable::updateScrollBars() {
    const int visible = std::max(1, visibleRowCount());
    QScrollBar *v = verticalScrollBar();
    v->setPageStep(visible);
    v->setSingleStep(1);
    // The value is the number of the top row, so the maximum is the top row of the last full page:
    // 100 rows with 20 in view give 80. With fewer rows than fit, it is 0.
    v->setRange(0, static_cast<int>(std::max(0L, static_cast<long>(rows_) - visible)));
    int width = gutter();
    for (int w : widths_)
        width += w;
    QScrollBar *h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
    // Unlike the vertical bar, this one counts in pixels.
    h->setRange(0, std::max(0, width - viewport()->width()));
}

long RowTable::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

int RowTable::visibleRowCount() const {
    // Counts whole rows only: a viewport 200 high with a header of 22 and rows of 20 gives 178 /
    // 20 = 8. The minimum of 1 keeps paging and scrolling working in a viewport lower than one
    // row.
    return std::max(1, (viewport()->height() - headerHeight()) / rowHeight());
}

// Takes y in viewport coordinates. The header and the empty space below the last row give -1.
long RowTable::rowAt(int y) const {
    if (y < headerHeight()) return -1;
    const long row = firstVisibleRow() + (y - headerHeight()) / rowHeight();
    return row < static_cast<long>(rows_) ? row : -1;
}

// A negative row, or an empty table, clears the current row without a signal; a row past the end
// becomes the last one. For a valid row the signal is sent even if it was current already.
void RowTable::setCurrentRow(long row) {
    if (rows_ == 0 || row < 0) {
        current_ = -1;
        viewport()->update();
        return;
    }
    current_ = std::min(row, static_cast<long>(rows_) - 1);
    const long first = firstVisibleRow();
    const int visible = visibleRowCount();
    if (current_ < first) {
        verticalScrollBar()->setValue(static_cast<int>(current_));
    } else if (current_ >= first + visible) {
        // Scrolls just far enough to make the row the last whole one in view: row 10 with 8 rows
        // in view puts row 3 at the top. This may also turn following on or off, through the
        // scroll bar's handler.
        verticalScrollBar()->setValue(static_cast<int>(current_ - visible + 1));
    }
    viewport()->update();
    describeCurrent();
    emit currentRowChanged(current_);
}

void RowTable::followEnd() {
    // Takes in rows that arrived since the last refresh, so that the jump ends at the true last
    // row.
    refreshNow();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Set explicitly, because a bar that already stands at its maximum sends no change and its
    // handler does not run.
    followEnd_ = true;
    if (rows_ > 0) setCurrentRow(static_cast<long>(rows_) - 1);
}

void RowTable::moveCurrent(long row) {
    if (rows_ == 0) return;
    // Clamped here because setCurrentRow would take a negative row as a request to clear: Up on
    // row 0 has to stay on row 0.
    setCurrentRow(std::clamp(row, 0L, static_cast<long>(rows_) - 1));
}

QStringList RowTable::titledCells(long row, bool html) const {
    if (!source_ || row < 0 || row >= static_cast<long>(rows_)) return {};
    // The buffer is reused from row to row and not cleared here, so rowCells must replace its old
    // contents.
    source_->rowCells(static_cast<std::size_t>(row), cells_);
    QStringList parts;
    const auto columns = source_->columns();
    // Stops at the shorter of the two lists: a cell without a column, or a column without a cell,
    // is left out.
    for (std::size_t i = 0; i < cells_.size() && i < columns.size(); ++i) {
        const QString title = QString::fromUtf8(columns[i].title);
        const QString cell = fromUtf8(cells_[i]);
        // Both values go into one arg() call, so a "%2" inside a title is not taken for a
        // placeholder. Escaping makes markup characters in the data show as plain text.
        parts << (html ? QStringLiteral("<b>%1</b>: %2").arg(title.toHtmlEscaped(), cell.toHtmlEscaped())
                       : title + QStringLiteral(": ") + cell);
    }
    return parts;
}

// Serves both the clipboard and the screen reader, in the form "Id: 5, State: ok". A row out of
// range gives an empty string.
QString RowTable::rowText(long row) const {
    return titledCells(row, false).join(QStringLiteral(", "));
}

QString RowTable::toolTipText(long row) const {
    const QStringList lines = titledCells(row, true);
    if (lines.isEmpty()) return {};
    // Pre-wrap keeps runs of spaces in the cells, which rich text would otherwise fold into one.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

// A screen reader hears the current row, with its column titles, as the table's description.
void RowTable::describeCurrent() {
    // The row's text is put in last, so that a "%" followed by a digit in a cell cannot be
    // replaced by a later arg().
    QString text = current_ < 0 ? QStringLiteral("No row")
                                : QStringLiteral("Row %1 of %2: %3")
                                      .arg(current_ + 1)
                                      .arg(rows_)
                                      .arg(rowText(current_));
    setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void RowTable::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many rows fit, and with it the scroll range; a table that follows
    // the end has to be moved to the new maximum.
    refresh();
}

// Needs a source, which the paint loop has checked. `y` is the row's top edge in the viewport.
void RowTable::paintRow(QPainter &p, long row, int y, const std::vector<std::string> &cells) {
    const ToneLook &look = lookOf(source_->rowTone(static_cast<std::size_t>(row)));
    const int lh = rowHeight();
    // Text and marker move with the horizontal scroll, while the background is filled across the
    // whole viewport.
    const int x0 = -horizontalScrollBar()->value();
    const bool current = row == current_;
    if (current) {
        p.fillRect(0, y, viewport()->width(), lh, palette().highlight());
    } else if (look.background) {
        p.fillRect(0, y, viewport()->width(), lh, QColor(QString::fromLatin1(look.background)));
    }
    QFont f = font();
    f.setBold(look.bold);
    f.setItalic(look.italic);
    p.setFont(f);
    // The highlight replaces the tone's colours on the current row, but bold, italic and the
    // marker remain, so the tone can still be told.
    const QColor colour = current       ? palette().highlightedText().color()
                          : look.colour ? QColor(QString::fromLatin1(look.colour))
                                        : palette().text().color();
    p.setPen(colour);
    const QFontMetrics fm(f);
    p.drawText(QRect(x0, y, gutter(), lh), Qt::AlignCenter, QString::fromLatin1(look.marker));
    int x = x0 + gutter();
    for (std::size_t i = 0; i < widths_.size() && i < cells.size(); ++i) {
        int w = widths_[i];
        // The last column reaches to the viewport's edge if there is room: starting at x 300 in a
        // viewport 800 wide, it gets 500. It is never narrower than its measured width.
        if (i + 1 == widths_.size()) w = std::max(w, viewport()->width() - x);
        // Cut with the metrics of the row's own font, as bold or italic text may differ in width
        // from the table's plain font.
        const QString text = fm.elidedText(fromUtf8(cells[i]), Qt::ElideRight, w - 2 * kPadding);
        p.drawText(QRect(x + kPadding, y, w - 2 * kPadding, lh), Qt::AlignVCenter | Qt::AlignLeft,
                   text);
        x += w;
    }
}

void RowTable::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    const int lh = rowHeight();
    const int hh = headerHeight();
    const long first = firstVisibleRow();
    // One row more than fits whole, so that the row cut off by the lower edge is painted too.
    const long end = std::min(static_cast<long>(rows_), first + visibleRowCount() + 1);
    for (long row = first; source_ && row < end; ++row) {
        source_->rowCells(static_cast<std::size_t>(row), cells_);
        paintRow(p, row, hh + static_cast<int>(row - first) * lh, cells_);
    }
    // The header last, over anything that ran into it.
    p.fillRect(0, 0, viewport()->width(), hh, palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(0, hh - 1, viewport()->width(), hh - 1);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().buttonText().color());
    if (!source_) return;
    const auto columns = source_->columns();
    // The same starting point as in paintRow, which keeps the titles above their columns when
    // scrolled sideways.
    int x = -horizontalScrollBar()->value() + gutter();
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        p.drawText(QRect(x + kPadding, 0, widths_[i] - 2 * kPadding, hh),
                   Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(columns[i].title));
        x += widths_[i];
    }
}

bool RowTable::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // rowAt expects viewport coordinates, so the position is mapped from the screen rather
        // than taken from the event.
        const long row = rowAt(viewport()->mapFromGlobal(help->globalPos()).y());
        if (row >= 0)
            QToolTip::showText(help->globalPos(), toolTipText(row), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void RowTable::mousePressEvent(QMouseEvent *event) {
    const long row = rowAt(event->position().toPoint().y());
    // A click on the header or below the rows leaves the current row as it is, but still gives the
    // table the focus.
    if (row >= 0) setCurrentRow(row);
    setFocus(Qt::MouseFocusReason);
}

void RowTable::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    // The description holds the row count, which may have grown since the current row was last
    // set.
    describeCurrent();
}

namespace {

// The KEY_ value of a key the table leaves to its owner, 0 for the keys it uses.
int unusedKey(const QKeyEvent *event) {
    const int ctrl = event->modifiers().testFlag(Qt::ControlModifier) ? KEY_CTRL : 0;
    const int key = event->key();
    if (key == Qt::Key_Delete) return KEY_DELETE | ctrl;
    if (key == Qt::Key_Insert) return KEY_INSERT | ctrl;
    if (!ctrl) return 0;
    if (key == Qt::Key_Up) return KEY_UP | ctrl;
    if (key == Qt::Key_Down) return KEY_DOWN | ctrl;
    // Ctrl+D gives 'A' + 3, which is 'D', combined with KEY_CTRL. Other modifiers are ignored, so
    // Shift does not alter the result.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return ('A' + (key - Qt::Key_A)) | ctrl;
    return 0;
}

}  // namespace

void RowTable::keyPressEvent(QKeyEvent *event) {
    // Tested before unusedKey, so a shortcut that copies on this platform does not reach the
    // owner. Without a current row the key is still consumed and the clipboard keeps its contents.
    if (event->matches(QKeySequence::Copy)) {
        if (current_ >= 0) QApplication::clipboard()->setText(rowText(current_));
        return;
    }
    if (const int key = unusedKey(event)) {
        emit keyUnused(key);
        return;
    }
    const long page = visibleRowCount();
    // Without a current row, movement starts from the top row in view, not from row 0.
    const long at = current_ < 0 ? firstVisibleRow() : current_;
    switch (event->key()) {
        case Qt::Key_Up:
            moveCurrent(at - 1);
            return;
        case Qt::Key_Down:
            // The first Down selects the top visible row itself; later ones step on from the
            // current row.
            moveCurrent(current_ < 0 ? at : at + 1);
            return;
        case Qt::Key_PageUp:
            moveCurrent(at - page);
            return;
        case Qt::Key_PageDown:
            moveCurrent(at + page);
            return;
        case Qt::Key_Home:
            moveCurrent(0);
            return;
        case Qt::Key_End:
            // End does more than select the last row: it makes the table follow new rows again.
            followEnd();
            return;
        default:
            break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

TablePane::TablePane(const QString &label, QWidget *parent) : QWidget(parent) {
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    table_ = new RowTable;
    table_->setAccessibleName(label);
    status_ = new QLabel;
    status_->setAccessibleName(label + QStringLiteral(" status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the Ignored policy a long status text is cut off instead of forcing the pane to grow
    // wider.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    count_ = new QLabel;
    count_->setAccessibleName(label + QStringLiteral(" count"));
    auto *line = new QHBoxLayout;
    line->addWidget(status_, 1);
    line->addWidget(count_);
    v->addWidget(table_, 1);
    v->addLayout(line);
    connect(table_, &RowTable::refreshed, this, &TablePane::showCount);
    // Fills the count label at once, as no refresh signal has arrived yet.
    showCount();
}

void TablePane::showCount() {
    const std::size_t count = table_->rowCount();
    // The number is grouped as the locale has it, such as "12,345 rows" in English.
    const QString rows =
        count == 1 ? QStringLiteral("1 row")
                   : QLocale().toString(static_cast<qulonglong>(count)) + QStringLiteral(" rows");
    count_->setText(table_->following()
                        ? QStringLiteral("%1, following the end").arg(rows)
                        : QStringLiteral("%1, scrolled back (End follows again)").arg(rows));
}

}  // namespace platform
