// The table control: a scroll area that paints only the rows in view of a RowSource, with a
// header of column titles, a current row the keys and the mouse move, and a status line
// under it. Changes of the source are taken in at most ten times a second; the table
// follows the end while it is scrolled to the bottom and stops when the operator scrolls up.
#pragma once
#include <QAbstractScrollArea>
#include <QLabel>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/row_source.h"

namespace platform {

class RowTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowTable(QWidget *parent = nullptr);

    void setSource(RowSource *source);  // the same source again keeps the current row
    void rowsChanged(bool reset);  // schedules a refresh
    void refreshNow();             // takes the source's rows in at once

    std::size_t rowCount() const { return rows_; }
    long currentRow() const { return current_; }
    void setCurrentRow(long row);  // and scrolls it into view
    bool following() const { return followEnd_; }
    void followEnd();  // to the last row; following again
    long firstVisibleRow() const;
    int visibleRowCount() const;
    QString rowText(long row) const;  // the cells, one after the other, for reading and copying
    // What hovering over a row shows: each column's title and whole text on a line of its own,
    // so a cell cut short on the screen can be read in full.
    QString toolTipText(long row) const;

    QSize sizeHint() const override;

signals:
    void currentRowChanged(long row);
    void refreshed();  // the rows were taken in again
    // A key the table does not use itself: Delete, Insert, or a key with Ctrl held
    // (the KEY_ values of platform/ui.h).
    void keyUnused(int key);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void refresh();
    void updateScrollBars();
    void layoutColumns();
    // "Title: cell" for each column of a row (the title bold and both escaped when `html`).
    QStringList titledCells(long row, bool html) const;
    void moveCurrent(long row);
    void describeCurrent();
    int rowHeight() const;
    int headerHeight() const;
    int gutter() const;
    long rowAt(int y) const;
    void paintRow(QPainter &p, long row, int y, const std::vector<std::string> &cells);

    RowSource *source_ = nullptr;
    std::size_t rows_ = 0;
    long current_ = -1;
    bool followEnd_ = true;
    bool reset_ = false;
    QTimer refreshTimer_;
    std::vector<int> widths_;
    mutable std::vector<std::string> cells_;
};

// The control as the panel holds it: the table and its status line.
class TablePane : public QWidget {
    Q_OBJECT
public:
    explicit TablePane(const QString &label, QWidget *parent = nullptr);
    RowTable *table() const { return table_; }
    QLabel *status() const { return status_; }

private:
    void showCount();

    RowTable *table_;
    QLabel *status_;
    QLabel *count_;  // how many rows, and whether the end is followed
};

}  // namespace platform
