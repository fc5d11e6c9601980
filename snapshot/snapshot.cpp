/*
 * Turns the results of an inquiry run into a snapshot and moves snapshots to and from JSON files.
 * build() collects the rows, writeFile() stores the text of toJson(), and readFile() limits the
 * size before fromJson() parses. The identity block repeats data from the rows and is not read
 * back: fromJson() restores the camera, the time, the rows and the exclusions.
 */
#include "snapshot/snapshot.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

#include "platform/ini/ini_file.h"
#include "visca/text.h"

namespace snapshot {

namespace {

constexpr const char *kFormat = "quelvane-snapshot";
constexpr int kFormatVersion = 1;
// The inquiries whose answers say which unit this is, kept apart at the top of the file.
constexpr const char *kIdentity[] = {"version", "camera-id"};

std::string hex(const std::vector<std::uint8_t> &bytes) {
    std::string out;
    visca::appendBytes(out, bytes);
    return out;
}

// Converts from UTF-8, as toStdString() converts back to it, so a character such as × in a meaning
// survives the round trip.
QString q(const std::string &text) {
    return QString::fromStdString(text);
}

QJsonObject rowObject(const Row &row) {
    return {{"inquiry", q(row.inquiry)}, {"name", q(row.name)},     {"outcome", q(row.outcome)},
            {"reply", q(row.reply)},     {"answer", q(row.answer)}, {"meaning", q(row.meaning)}};
}

// The string `key` of `object`; false when it is there and not a string.
bool readText(const QJsonObject &object, const char *key, std::string &out) {
    const QJsonValue value = object.value(key);
    // A missing key leaves `out` as it was, so optional texts stay empty. A JSON null counts as
    // present and fails.
    if (value.isUndefined()) return true;
    if (!value.isString()) return false;
    out = value.toString().toStdString();
    return true;
}

bool readRow(const QJsonValue &value, Row &row) {
    if (!value.isObject()) return false;
    const QJsonObject o = value.toObject();
    // These two checks make the keys required, since readText() alone would accept a row without
    // them.
    return o.value("inquiry").isString() && o.value("outcome").isString() &&
           readText(o, "inquiry", row.inquiry) && readText(o, "name", row.name) &&
           readText(o, "outcome", row.outcome) && readText(o, "reply", row.reply) &&
           readText(o, "answer", row.answer) && readText(o, "meaning", row.meaning);
}

}  // namespace

// With duplicate inquiries the first row wins. The pointer leads into `rows`, so adding rows can
// leave it dangling.
const Row *Snapshot::find(const std::string &inquiry) const {
    for (const Row &row : rows)
        if (row.inquiry == inquiry) return &row;
    return nullptr;
}

bool isExcluded(const Snapshot &s, const std::string &inquiry) {
    return std::find(s.excluded.begin(), s.excluded.end(), inquiry) != s.excluded.end();
}

void toggleExcluded(Snapshot &s, const std::string &inquiry) {
    if (isExcluded(s, inquiry))
        std::erase(s.excluded, inquiry);
    else
        s.excluded.push_back(inquiry);
}

// `result.row` is followed unchecked and must not be null.
Row rowOf(const station::InquiryResult &result) {
    return {result.row->shortName, result.row->displayName, station::outcomeName(result.outcome),
            hex(result.reply),     hex(result.answer),      result.meaning};
}

// Clears `out` first. An error or a missing answer still makes a row; a stop or a lost line ends
// the build, leaving the rows gathered before it.
bool build(int camera, const std::vector<station::InquiryResult> &results, Snapshot &out) {
    out = {};
    out.camera = camera;
    out.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    for (const station::InquiryResult &result : results) {
        if (result.outcome == station::Outcome::Stopped ||
            result.outcome == station::Outcome::LineError)
            return false;
        out.rows.push_back(rowOf(result));
    }
    // Only the counts are compared, so the caller has to pass each inquiry of the vocabulary once.
    return out.rows.size() == visca::inquiryRows().size();
}

std::string toJson(const Snapshot &s) {
    QJsonObject identity;
    // An identity inquiry the snapshot has no row for is left out of the block, not written empty.
    for (const char *name : kIdentity)
        if (const Row *row = s.find(name))
            identity.insert(name,
                            QJsonObject{{"reply", q(row->reply)}, {"meaning", q(row->meaning)}});
    QJsonArray rows;
    for (const Row &row : s.rows)
        rows.append(rowObject(row));
    QJsonArray excluded;
    for (const std::string &name : s.excluded)
        excluded.append(q(name));
    // QJsonObject keeps its keys sorted, so the order of this list does not set the order in the
    // text.
    const QJsonObject root{{"format", kFormat},    {"formatVersion", kFormatVersion},
                           {"camera", s.camera},   {"time", q(s.time)},
                           {"identity", identity}, {"excluded", excluded},
                           {"rows", rows}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// Fills a local snapshot and moves it to `out` at the very end, so a text that fails halfway
// leaves the caller's snapshot untouched.
bool fromJson(const std::string &text, Snapshot &out, std::string &error) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = "not JSON (" + parse.errorString().toStdString() + " at byte " +
                std::to_string(parse.offset) + ")";
        return false;
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value("format").toString() != kFormat) {
        error = "not a snapshot (no \"format\": \"" + std::string(kFormat) + "\")";
        return false;
    }
    Snapshot s;
    // Gives 0 when the camera is missing or not a number.
    s.camera = root.value("camera").toInt();
    readText(root, "time", s.time);
    if (!root.value("rows").isArray()) {
        error = "a snapshot without \"rows\"";
        return false;
    }
    for (const QJsonValue &value : root.value("rows").toArray()) {
        Row row;
        if (!readRow(value, row)) {
            // Counted from 1: with two rows already read, a bad third one is reported as row 3.
            error = "row " + std::to_string(s.rows.size() + 1) +
                    " is not an object with string \"inquiry\" and \"outcome\"";
            return false;
        }
        s.rows.push_back(std::move(row));
    }
    // A missing key gives an empty array, so a file without exclusions loads with none.
    for (const QJsonValue &value : root.value("excluded").toArray()) {
        if (!value.isString()) {
            error = "\"excluded\" holds something other than inquiry names";
            return false;
        }
        s.excluded.push_back(value.toString().toStdString());
    }
    out = std::move(s);
    return true;
}

bool writeFile(const std::string &path, const Snapshot &s, std::string &error) {
    error = platform::outputFileProblem(path);  // a pipe or device is never replaced
    if (!error.empty()) return false;
    QSaveFile file(q(path));
    const std::string text = toJson(s);
    // The order matters: commit() is reached only once every byte was taken. A QSaveFile destroyed
    // without a commit drops its temporary file and leaves `path` as it stood.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool readFile(const std::string &path, Snapshot &out, std::string &error) {
    error = platform::inputFileProblem(path);  // nothing waits on a pipe
    if (!error.empty()) return false;
    QFile file(q(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    // The file may have grown since its size was asked, so one byte more than the limit is
    // requested: getting that byte proves the file too large without reading all of it.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    return fromJson(bytes.toStdString(), out, error);
}

}  // namespace snapshot
