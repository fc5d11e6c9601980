/*
 * Formats stored rows as CSV or JSON text and streams them to a file in bounded steps. start opens
 * the temporary file and fixes how many rows will be scanned. Each step filters and formats the
 * next rows into buffer_, writes that out and, after the last row, flushes, closes and renames. A
 * non-null file_ marks an export as running; once finish, fail or abandon has cleared it, step
 * only reports done_.
 */
#include "traffic/export.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "visca/text.h"

namespace traffic {

namespace {

// Added to the full target path, so the temporary file shares its directory and the rename stays
// within it.
constexpr const char *kTemporarySuffix = ".part";

}  // namespace

// Quotes inside a quoted field are doubled: say "hi" becomes "say ""hi""".
void appendCsvField(std::string &out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string &out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            out += "\\u00";
            visca::appendHex2(out, u);
        } else {
            out += c;
        }
    }
    out += '"';
}

namespace {

// The fields of a row as files hold them, in their order.
// clang-format off
constexpr const char *kFieldNames[] = {
    "time", "time_us", "direction", "link", "camera", "kind", "socket", "hex", "meaning",
};
// clang-format on
constexpr std::size_t kFields = std::size(kFieldNames);

}  // namespace

void appendCsvHeader(std::string &out) {
    for (std::size_t i = 0; i < kFields; ++i) {
        if (i != 0) out += ',';
        out += kFieldNames[i];
    }
    out += '\n';
}

void appendRow(std::string &out, Format format, const Row &row, RowText &text) {
    std::string time;
    text.appendTime(time, row, TimeText::Style::Iso);
    std::string hex;
    text.appendHex(hex, row);
    const std::string timeUs = std::to_string(row.timeUs);
    const std::string link = std::to_string(row.link);
    const std::string camera = std::to_string(row.camera);
    const std::string socket = std::to_string(row.socket);
    // Numbers are written bare in JSON.
    const bool isNumber[kFields] = {false, true, false, true, true, false, true, false, false};
    // The order must match kFieldNames and isNumber. The views borrow from the strings above and
    // from text, whose next call to meaning may overwrite its result, so they are used up before
    // returning.
    const std::string_view values[kFields] = {time,   timeUs, directionName(row.direction),
                                              link,   camera, feed::kindName(row.kind),
                                              socket, hex,    text.meaning(row)};
    out += format == Format::Csv ? "" : "{";
    for (std::size_t i = 0; i < kFields; ++i) {
        if (i != 0) out += ',';
        if (format == Format::Csv) {
            appendCsvField(out, values[i]);
            continue;
        }
        appendJsonString(out, kFieldNames[i]);
        out += ':';
        if (isNumber[i])
            out += values[i];
        else
            appendJsonString(out, values[i]);
    }
    out += format == Format::Csv ? "\n" : "}\n";
}

bool Export::start(const std::string &path, Format format, const Filter &filter, std::size_t rows,
                   std::string &error) {
    // Must come before path_ and temporary_ change: an export still running is closed and its own
    // temporary file removed.
    abandon();
    path_ = path;
    temporary_ = path + kTemporarySuffix;
    format_ = format;
    filter_ = filter;
    next_ = 0;
    end_ = rows;
    written_ = 0;
    done_ = false;
    // Binary mode keeps each line end a single \n on Windows.
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (file_ == nullptr) {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    buffer_.clear();
    if (format == Format::Csv) appendCsvHeader(buffer_);
    return true;
}

bool Export::fail(const char *what, std::string &error) {
    // Composed before abandon, whose library calls may overwrite the text that strerror points to.
    error = "Cannot write " + path_ + ": " + what;
    abandon();
    return false;
}

bool Export::step(const Store &store, std::size_t budget, std::string &error) {
    if (file_ == nullptr) return done_;
    // The budget counts rows scanned, not rows written, so a filter that passes few rows cannot
    // prolong a step. With 250 rows and a budget of 100 the calls stop at 100, 200 and 250, and
    // the third finishes. With no rows the first step finishes, leaving a CSV file with just its
    // header.
    const std::size_t stop = std::min(end_, next_ + budget);
    for (; next_ < stop; ++next_) {
        if (!filter_.passes(store.key(next_))) continue;
        appendRow(buffer_, format_, store.row(next_), text_);
        ++written_;
    }
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        return fail(std::strerror(errno), error);
    buffer_.clear();
    if (next_ < end_) return true;
    return finish(error);
}

bool Export::finish(std::string &error) {
    const bool flushed = std::fflush(file_) == 0;
    // Kept at once because fclose may change errno.
    const int flushError = errno;
    const bool closed = std::fclose(file_) == 0;
    // The handle is gone even when fclose fails; clearing it keeps abandon and the destructor from
    // closing it again.
    file_ = nullptr;
    if (!flushed || !closed) {
        std::remove(temporary_.c_str());
        error = "Cannot write " + path_ + ": " + std::strerror(flushed ? errno : flushError);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
        std::remove(temporary_.c_str());
        error = "Cannot write " + path_ + ": " + ec.message();
        return false;
    }
    done_ = true;
    return true;
}

void Export::abandon() {
    // Null after a finished export too, so the destructor leaves the renamed file alone.
    if (file_ == nullptr) return;
    // Closed before the removal, since Windows does not normally delete a file that is still open.
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporary_.c_str());
}

}  // namespace traffic
