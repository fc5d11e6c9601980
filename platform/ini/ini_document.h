// An INI text held in memory: sections with items, both kept in the order they were made.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One "key = value" line (or a joined run of " Line" items).
struct IniItem {
    std::string key;  // trimmed, original letter case
    std::string raw;  // value as in the file: quotes removed, escapes NOT decoded
    bool quoted = false;

    bool operator==(const IniItem &) const = default;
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
    std::size_t put(std::string_view key, std::string raw, bool quoted);
    // Removes every item of that key; returns how many went.
    std::size_t removeAll(std::string_view key);
    // Joins runs of "<key> Line<n>" items into one item each (see ini_reader.cpp).
    void joinLineRuns();

private:
    void ensureIndex() const;
    auto keyAt() const {
        return [this](std::size_t i) -> std::string_view { return items_[i].key; };
    }

    std::string name_;
    std::vector<IniItem> items_;
    mutable NameIndex index_;  // key -> first index
    mutable bool indexValid_ = false;
};

class IniDocument {
public:
    void clear();
    // Replaces the contents with the sections read from `text`; never fails.
    void readFromText(std::string_view text);
    std::string writeToText() const;
    // kIniOk or a negative kIniErr* code; a failed read leaves the object unchanged.
    int readFromFile(const std::string &path);
    // Atomic: temp file in the same directory, fsync, rename over the target.
    int writeToFile(const std::string &path) const;

    std::size_t sectionCount() const { return sections_.size(); }
    const std::vector<IniSection> &sections() const { return sections_; }
    // Items may be changed through the section; its name cannot, so the name index stays right.
    IniSection &sectionAt(std::size_t index) { return sections_[index]; }
    std::size_t findSection(std::string_view name) const;
    bool hasSection(std::string_view name) const { return findSection(name) != kIniNotFound; }
    // Room for this many sections without moving the ones already there.
    void reserveSections(std::size_t count) {
        sections_.reserve(count);
        if (indexValid_) index_.reserve(count);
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
    int put(std::string_view section, std::string_view key, std::string raw, bool quoted);
    void ensureIndex() const;
    auto nameAt() const {
        return [this](std::size_t i) -> std::string_view { return sections_[i].name(); };
    }

    std::vector<IniSection> sections_;
    mutable NameIndex index_;  // name -> first index
    mutable bool indexValid_ = true;
    // The last section a look-up found: callers put or get many items of one section in a row.
    mutable std::size_t lastFound_ = kIniNotFound;
};

}  // namespace platform
