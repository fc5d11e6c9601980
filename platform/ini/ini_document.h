// An INI text held in memory: sections with items, both kept in the order they were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/name_index.h"

namespace platform {

// Return codes shared by the C-style surface (ini_kit.h) and IniDocument.
inline constexpr int kIniOk = 0;
inline constexpr int kIniErrArgument = -1;         // null object/pointer or unusable name
inline constexpr int kIniErrFileOpen = -2;         // file missing or cannot be opened
inline constexpr int kIniErrFileRead = -3;         // read failed or file too large
inline constexpr int kIniErrFileWrite = -4;        // temp file, write, sync or rename failed
inline constexpr int kIniErrMalformedNumber = -5;  // value is not a decimal integer
inline constexpr int kIniErrOutOfRange = -6;       // integer outside the destination type
inline constexpr int kIniErrOutOfMemory = -7;

// Returned by the find functions when nothing matches.
inline constexpr std::size_t kIniNotFound = static_cast<std::size_t>(-1);

// One "key = value" line (or a joined run of " Line" items). Key and value share one string
// (key first), so a typical item of a project file ("p1" + "129") lives in 40 bytes with no
// heap block of its own: a project of 100,000 commands holds over two million items.
class IniItem {
public:
    IniItem() = default;
    // `key` trimmed, original letter case; `raw` as in the file: quotes removed, escapes NOT
    // decoded.
    IniItem(std::string_view key, std::string_view raw, bool quoted);

    std::string_view key() const { return std::string_view(text_).substr(0, keyLength_); }
    std::string_view raw() const { return std::string_view(text_).substr(keyLength_); }
    bool quoted() const { return quoted_; }

    void setValue(std::string_view raw, bool quoted);
    // Joins the next piece of a " Line" run.
    void appendPiece(std::string_view raw, bool quoted);

    bool operator==(const IniItem &) const = default;

private:
    std::string text_;  // key, then raw
    std::uint32_t keyLength_ = 0;
    bool quoted_ = false;
};

class IniSection {
public:
    explicit IniSection(std::string name) : name_(std::move(name)) {}

    const std::string &name() const { return name_; }
    const std::vector<IniItem> &items() const { return items_; }

    // Index of the first item whose key matches (case and blanks ignored), or kIniNotFound.
    std::size_t find(std::string_view key) const;
    void append(IniItem item);
    void reserve(std::size_t count) { items_.reserve(count); }
    // Replaces the first item of that key in place, or appends. Returns the item's index.
    std::size_t put(std::string_view key, std::string_view raw, bool quoted);
    // Removes every item of that key; returns how many went.
    std::size_t removeAll(std::string_view key);
    // Joins runs of "<key> Line<n>" items into one item each (see ini_reader.cpp).
    void joinLineRuns();

private:
    void ensureIndex() const;
    auto keyAt() const {
        return [this](std::size_t i) -> std::string_view { return items_[i].key(); };
    }

    std::string name_;
    std::vector<IniItem> items_;
    mutable NameIndex index_;  // key -> first index
    mutable bool indexValid_ = false;
};

class IniDocument;

// Reads an INI text handed over in pieces of any size; a line may run on into the next piece.
// The document is emptied first and holds the sections read once finish() has run.
class IniTextReader {
public:
    explicit IniTextReader(IniDocument &document);
    void feed(std::string_view piece);
    void finish();

private:
    void keep(std::string_view part);
    void readLine(std::string_view line);
    void readHeader(std::string_view line);
    void readItem(std::string_view line);

    IniDocument &document_;
    std::size_t current_ = kIniNotFound;
    std::string partial_;  // start of a line whose end is in a later piece
};

class IniDocument {
public:
    void clear();
    // Replaces the contents with the sections read from `text`; never fails.
    void readFromText(std::string_view text);
    std::string writeToText() const;
    // The same text handed to `sink` in pieces of some 64 KiB, so a large document is written
    // without a second copy of it in memory. Stops and returns false when the sink does.
    bool writeInPieces(const std::function<bool(std::string_view)> &sink) const;
    // kIniOk or a negative kIniErr* code; a failed read leaves the object unchanged.
    int readFromFile(const std::string &path);
    // Atomic: temp file in the same directory, fsync, rename over the target.
    int writeToFile(const std::string &path) const;

    // Bytes of the text the contents were read from (0 for a document built by puts).
    std::size_t sourceBytes() const { return sourceBytes_; }
    std::size_t sectionCount() const { return sections_.size(); }
    const std::vector<IniSection> &sections() const { return sections_; }
    // Items may be changed through the section; its name cannot, so the name index stays right.
    IniSection &sectionAt(std::size_t index) { return sections_[index]; }
    std::size_t findSection(std::string_view name) const;
    bool hasSection(std::string_view name) const { return findSection(name) != kIniNotFound; }
    // Room for this many sections without moving the ones already there.
    void reserveSections(std::size_t count) {
        sections_.reserve(count);
    }
    // Adds a section at the end even if the name exists; returns its index.
    std::size_t addSection(std::string_view name);
    // Removes the first section of that name.
    bool removeSection(std::string_view name);

    bool hasItem(std::string_view section, std::string_view key) const;
    std::size_t removeItem(std::string_view section, std::string_view key);
    const IniItem *findItem(std::string_view section, std::string_view key) const;

    // Put: creates the section if missing; replaces the first item of the key in place or
    // appends. Returns kIniOk or kIniErrArgument for an empty or unwritable name.
    int putInt(std::string_view section, std::string_view key, long value);
    int putUInt(std::string_view section, std::string_view key, unsigned long value);
    int putString(std::string_view section, std::string_view key, std::string_view text);

    // Decoded string value, or nullopt when missing.
    std::optional<std::string> getString(std::string_view section, std::string_view key) const;
    // 1 found and valid, 0 missing, negative malformed; `value` changes only on 1.
    int getInt(std::string_view section, std::string_view key, std::int32_t &value) const;
    int getUInt(std::string_view section, std::string_view key, std::uint32_t &value) const;

private:
    friend class IniTextReader;

    int put(std::string_view section, std::string_view key, std::string_view raw, bool quoted);
    void ensureIndex() const;
    auto nameAt() const {
        return [this](std::size_t i) -> std::string_view { return sections_[i].name(); };
    }

    std::vector<IniSection> sections_;
    std::size_t sourceBytes_ = 0;
    void invalidateIndex() {
        index_.clear();
        indexed_ = 0;
    }

    mutable NameIndex index_;      // name -> first index, for sections [0, indexed_)
    mutable std::size_t indexed_ = 0;
    // The last section a look-up found: callers put or get many items of one section in a row.
    mutable std::size_t lastFound_ = kIniNotFound;
};

}  // namespace platform
