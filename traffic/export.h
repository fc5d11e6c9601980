// Writing the rows shown to a file, as CSV (one header line, then a line per row) or as
// JSON Lines (one object per line). The file is written under a temporary name beside the
// target and renamed over it only when every row is in, so a failure or a cancel never
// leaves half a file, and the file that was there stays as it was.
//
//   time,time_us,direction,link,camera,kind,socket,hex,meaning
//   2026-12-15T10:38:50.123456+00:00,1797331130123456,sent,1,1,command,0,81 01 04 07 02 FF,Zoom
//   Tele
//   {"time":"2026-12-15T10:38:50.123456+00:00","time_us":1797331130123456,"direction":"sent",
//    "link":1,"camera":1,"kind":"command","socket":0,"hex":"81 01 04 07 02 FF","meaning":"Zoom
//    Tele"}
//
// A long export goes in steps of a bounded number of rows, so the window stays alive.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "traffic/row_text.h"
#include "traffic/shown_rows.h"

namespace traffic {

enum class Format { Csv, JsonLines };

void appendCsvField(std::string &out, std::string_view field);   // quoted when it must be
void appendJsonString(std::string &out, std::string_view text);  // "..." with escapes
void appendCsvHeader(std::string &out);
void appendRow(std::string &out, Format format, const Row &row, RowText &text);

class Export {
public:
    ~Export() { abandon(); }

    // Starts writing the rows the filter lets through among the store's first `rows`.
    // False, with the reason in `error`, when the file cannot be made.
    bool start(const std::string &path, Format format, const Filter &filter, std::size_t rows,
               std::string &error);
    // Writes up to `budget` more rows; false with the reason when writing fails (the
    // temporary file is then gone). Done once every row is written and the file renamed.
    bool step(const Store &store, std::size_t budget, std::string &error);
    bool running() const { return file_ != nullptr; }
    bool done() const { return done_; }
    void abandon();  // stops and removes the temporary file

    std::size_t written() const { return written_; }
    std::size_t scanned() const { return next_; }
    std::size_t rows() const { return end_; }
    const std::string &path() const { return path_; }

private:
    bool finish(std::string &error);
    bool fail(const char *what, std::string &error);

    std::FILE *file_ = nullptr;
    std::string path_;
    std::string temporary_;
    Format format_ = Format::Csv;
    Filter filter_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::size_t written_ = 0;
    bool done_ = false;
    std::string buffer_;
    RowText text_;
};

}  // namespace traffic
