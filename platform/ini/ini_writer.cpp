// Writing an INI text: CR LF line ends, every section followed by an empty line, string values
// escaped and quoted, escaped text longer than kIniMaxPieceLength split into " Line%04d" items.
#include <algorithm>
#include <cstdio>

#include "platform/ini/ini_codec.h"
#include "platform/ini/ini_document.h"

namespace platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Text handed to a sink at a time: small enough to stay in the cache, large enough that a
// 40 MB file takes a few hundred writes.
constexpr std::size_t kPieceSize = std::size_t{1} << 16;

// An unquoted value is written bare only if reading it back yields the same text.
bool canWriteBare(std::string_view raw) {
    if (raw.empty() || raw.size() > kIniMaxPieceLength) return false;
    if (isIniBlank(raw.front()) || isIniBlank(raw.back())) return false;
    if (std::any_of(raw.begin(), raw.end(), [](char c) { return c == '\r' || c == '\n'; })) {
        return false;
    }
    return !(raw.size() >= 2 && raw.front() == '"' && raw.back() == '"');
}

void appendQuotedLine(std::string &out, std::string_view key, std::string_view raw) {
    out += key;
    out += " = \"";
    out += raw;
    out += '"';
    out += kLineEnd;
}

void appendPieces(std::string &out, const IniItem &item) {
    std::size_t counter = 1;
    for (std::size_t pos = 0; pos < item.raw().size(); pos += kIniMaxPieceLength, ++counter) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " Line%04zu", counter);
        out += item.key();
        out += suffix;
        out += " = \"";
        out += item.raw().substr(pos, kIniMaxPieceLength);
        out += '"';
        out += kLineEnd;
    }
}

void appendItem(std::string &out, const IniItem &item) {
    if (!item.quoted() && canWriteBare(item.raw())) {
        out += item.key();
        out += " = ";
        out += item.raw();
        out += kLineEnd;
        return;
    }
    if (item.raw().size() <= kIniMaxPieceLength) {
        appendQuotedLine(out, item.key(), item.raw());
        return;
    }
    appendPieces(out, item);
}

std::size_t estimateSize(const std::vector<IniSection> &sections) {
    std::size_t size = 0;
    for (const IniSection &section : sections) {
        size += section.name().size() + 6;
        for (const IniItem &item : section.items())
            size += item.key().size() + item.raw().size() + 8;
    }
    return size;
}

void appendSection(std::string &out, const IniSection &section) {
    out += '[';
    out += section.name();
    out += ']';
    out += kLineEnd;
    for (const IniItem &item : section.items())
        appendItem(out, item);
    out += kLineEnd;
}

}  // namespace

std::string IniDocument::writeToText() const {
    std::string out;
    out.reserve(estimateSize(sections_));
    for (const IniSection &section : sections_)
        appendSection(out, section);
    return out;
}

bool IniDocument::writeInPieces(const std::function<bool(std::string_view)> &sink) const {
    std::string piece;
    piece.reserve(kPieceSize + kPieceSize / 4);
    for (const IniSection &section : sections_) {
        appendSection(piece, section);
        if (piece.size() < kPieceSize) continue;
        if (!sink(piece)) return false;
        piece.clear();
    }
    return piece.empty() || sink(piece);
}

}  // namespace platform
