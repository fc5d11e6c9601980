// What a table control shows: rows the table asks for by number, only those on the screen,
// so a source of millions of rows costs the table nothing for the rows out of sight. The
// source says what its columns are, the text of a row's cells and the tone a row is drawn
// in; the table knows nothing of what the rows mean.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// How a row stands out. Alert rows are drawn bold with a marker in the margin, Warning rows
// in italics with another: colour is never the only sign.
enum class RowTone : std::uint8_t { Plain, Blue, Purple, Grey, Green, Teal, Warning, Alert };

struct TableColumn {
    const char *title;
    int widthChars;  // 0: the column takes the width left over
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::span<const TableColumn> columns() const = 0;
    // The rows there are now; a source may take in rows that arrived since it was last asked.
    virtual std::size_t rowCount() = 0;
    virtual void rowCells(std::size_t row, std::vector<std::string> &cells) = 0;
    virtual RowTone rowTone(std::size_t row) = 0;
};

}  // namespace platform

// The table controls of a panel (CtrlKind::Table), by their numbers.
int SetTableSource(int panel, int control, platform::RowSource *source);
// The source has new rows at its end (0), or other rows altogether (1: a filter changed,
// the rows were cleared). The table repaints at most ten times a second.
int TableRowsChanged(int panel, int control, int reset);
int GetTableCurrentRow(int panel, int control, long &row);  // -1 when none
// Makes `row` the current row and scrolls it into view; the end is followed again only
// when it is the last row.
int SetTableCurrentRow(int panel, int control, long row);
int GetTableFollowing(int panel, int control, int &following);
int SetTableStatusText(int panel, int control, const char *text);  // the line under the table
