// Reading an INI text.
//
// Lines end at CR or LF (so CR LF and LF CR too); empty lines are skipped, so the pairing of
// the two characters does not matter. Only the first kIniMaxLineLength characters of a line are
// read. A header that is malformed (no "]", an empty name, or text after the last "]") is
// ignored and the items after it stay in the section read before it. Items before the first
// valid header are dropped.
#include <algorithm>

#include "platform/ini/ini_codec.h"
#include "platform/ini/ini_document.h"

namespace platform {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Returns the name of a "[name]" header, or an empty view when the header is malformed.
std::string_view headerName(std::string_view line) {
    const std::size_t close = line.rfind(']');
    if (close == line.npos || close == 0) return {};
    if (!trimIniBlanks(line.substr(close + 1)).empty()) return {};
    return trimIniBlanks(line.substr(1, close - 1));
}

bool startsLineRun(const IniItem &item) {
    std::string_view base;
    bool isFirst = false;
    return splitIniLineKey(item.key(), base, isFirst) && isFirst;
}

}  // namespace

void IniSection::joinLineRuns() {
    if (std::none_of(items_.begin(), items_.end(), startsLineRun)) return;
    std::vector<IniItem> joined;
    std::size_t i = 0;
    while (i < items_.size()) {
        std::string_view base;
        bool isFirst = false;
        if (!splitIniLineKey(items_[i].key(), base, isFirst) || !isFirst) {
            joined.push_back(std::move(items_[i++]));
            continue;
        }
        IniItem run(base, items_[i].raw(), items_[i].quoted());
        for (++i; i < items_.size(); ++i) {
            std::string_view nextBase;
            bool nextFirst = false;
            if (!splitIniLineKey(items_[i].key(), nextBase, nextFirst)) break;
            if (nextFirst || !equalsIgnoringCase(nextBase, run.key())) break;
            run.appendPiece(items_[i].raw(), items_[i].quoted());
        }
        joined.push_back(std::move(run));
    }
    items_ = std::move(joined);
    indexValid_ = false;
}

IniTextReader::IniTextReader(IniDocument &document) : document_(document) {
    document_.clear();
    document_.invalidateIndex();  // built once, on the first look-up, instead of while reading
}

void IniTextReader::feed(std::string_view piece) {
    document_.sourceBytes_ += piece.size();
    while (!piece.empty()) {
        std::size_t end = 0;
        while (end < piece.size() && !isLineEnd(piece[end]))
            ++end;
        if (end == piece.size()) {  // the line goes on in the next piece
            keep(piece);
            return;
        }
        if (partial_.empty()) {
            readLine(piece.substr(0, std::min(end, kIniMaxLineLength)));
        } else {
            keep(piece.substr(0, end));
            readLine(partial_);
            partial_.clear();
        }
        piece.remove_prefix(end + 1);
    }
}

void IniTextReader::finish() {
    if (!partial_.empty()) readLine(partial_);
    partial_.clear();
    if (current_ != kIniNotFound) document_.sectionAt(current_).joinLineRuns();
    current_ = kIniNotFound;
}

void IniTextReader::keep(std::string_view part) {
    partial_.append(
        part.substr(0, kIniMaxLineLength - std::min(partial_.size(), kIniMaxLineLength)));
}

void IniTextReader::readLine(std::string_view line) {
    while (!line.empty() && isIniBlank(line.front()))
        line.remove_prefix(1);
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
        readHeader(line);
        return;
    }
    readItem(line);
}

void IniTextReader::readHeader(std::string_view line) {
    const std::string_view name = headerName(line);
    if (name.empty()) return;
    std::size_t previousCount = 0;
    if (current_ != kIniNotFound) {
        IniSection &previous = document_.sectionAt(current_);
        previousCount = previous.items().size();
        previous.joinLineRuns();
    }
    current_ = document_.addSection(name);
    // Sections of one file tend to be alike; the guess is bounded by items really read.
    document_.sectionAt(current_).reserve(previousCount);
}

void IniTextReader::readItem(std::string_view line) {
    if (current_ == kIniNotFound) return;
    const std::size_t equals = line.find('=');
    if (equals == line.npos) return;
    const std::string_view key = trimIniBlanks(line.substr(0, equals));
    std::string_view value = trimIniBlanks(line.substr(equals + 1));
    if (key.empty() || value.empty()) return;
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted) value = value.substr(1, value.size() - 2);
    document_.sectionAt(current_).append(IniItem(key, value, quoted));
}

void IniDocument::readFromText(std::string_view text) {
    IniTextReader reader(*this);
    reader.feed(text);
    reader.finish();
}

}  // namespace platform
