/*
 * Stores and looks up items by section and key, keeping both in insertion order. A put validates
 * the names, finds or creates the section and replaces or appends the item; a get follows the same
 * look-ups and decodes the raw text. Hash indexes are built on demand by look-ups and must be
 * dropped whenever a removal shifts positions. Because const look-ups update these caches, threads
 * sharing one object need outside locking.
 */
#include "platform/ini/ini_document.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "platform/ini/ini_codec.h"

namespace platform {

namespace {

// Sections this small are searched by a linear scan; larger ones get a hash index.
constexpr std::size_t kLinearSearchLimit = 24;

bool hasLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// A name must come back unchanged when the written text is read again.
bool isWritableSectionName(std::string_view name) {
    return !name.empty() && !hasLineBreak(name);
}

bool isWritableKey(std::string_view key) {
    if (key.empty() || hasLineBreak(key)) return false;
    // Such a key would be taken for a section header or a comment on reading, and an equals sign
    // inside it would end the key too early.
    if (key.front() == '[' || key.front() == ';') return false;
    return key.find('=') == key.npos;
}

// Room for any 64-bit integer in decimal, with its sign.
struct DecimalText {
    char digits[24];
    std::size_t length = 0;

    template <typename Number>
    explicit DecimalText(Number value)
        : length(static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                          digits)) {}
    std::string_view view() const { return {digits, length}; }
};

// Success is 1 here, not kIniOk, because the getters use 0 for a missing item.
int toReturnCode(IniNumberStatus status) {
    if (status == IniNumberStatus::kOk) return 1;
    if (status == IniNumberStatus::kOutOfRange) return kIniErrOutOfRange;
    return kIniErrMalformedNumber;
}

}  // namespace

IniItem::IniItem(std::string_view key, std::string_view raw, bool quoted) : quoted_(quoted) {
    // The length is kept in 32 bits to keep items small; a longer key would be cut and the split
    // between key and value lost.
    if (key.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("key");
    keyLength_ = static_cast<std::uint32_t>(key.size());
    text_.reserve(key.size() + raw.size());
    text_.append(key).append(raw);
}

void IniItem::setValue(std::string_view raw, bool quoted) {
    // Only the part after the key is overwritten, so the key keeps its original spelling.
    text_.replace(keyLength_, text_.npos, raw);
    quoted_ = quoted;
}

void IniItem::appendPiece(std::string_view raw, bool quoted) {
    text_ += raw;
    // One quoted piece is enough to make the joined value quoted.
    quoted_ = quoted_ || quoted;
}

// Rebuilds from scratch, in item order, since removals change the positions the index refers to.
void IniSection::ensureIndex() const {
    if (indexValid_) return;
    index_.clear();
    index_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        index_.add(items_[i].key(), i, keyAt());
    indexValid_ = true;
}

std::size_t IniSection::find(std::string_view key) const {
    key = trimIniBlanks(key);
    // With 24 items or fewer no index is built; the 25th makes the next look-up build one. Both
    // ways report the first match.
    if (items_.size() <= kLinearSearchLimit) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (equalsIgnoringCase(items_[i].key(), key)) return i;
        }
        return kIniNotFound;
    }
    ensureIndex();
    const std::size_t found = index_.find(key, keyAt());
    return found == NameIndex::kNone ? kIniNotFound : found;
}

void IniSection::append(IniItem item) {
    items_.push_back(std::move(item));
    // A valid index is extended at once so that it never lags behind the items; without one, the
    // next large look-up builds it.
    if (indexValid_) index_.add(items_.back().key(), items_.size() - 1, keyAt());
}

std::size_t IniSection::put(std::string_view key, std::string_view raw, bool quoted) {
    const std::size_t at = find(key);
    if (at != kIniNotFound) {
        // Later duplicates of the key keep their old values; look-ups do not see them.
        items_[at].setValue(raw, quoted);
        return at;
    }
    append(IniItem(trimIniBlanks(key), raw, quoted));
    return items_.size() - 1;
}

std::size_t IniSection::removeAll(std::string_view key) {
    key = trimIniBlanks(key);
    const std::size_t before = items_.size();
    std::erase_if(items_,
                  [key](const IniItem &item) { return equalsIgnoringCase(item.key(), key); });
    // Items behind a removed one have moved down, so stored positions are stale. If nothing
    // matched, the index stays usable.
    if (items_.size() != before) indexValid_ = false;
    return before - items_.size();
}

void IniDocument::clear() {
    sections_.clear();
    sourceBytes_ = 0;
    invalidateIndex();
    lastFound_ = kIniNotFound;
}

// Sections added since the last look-up join the index only when the next look-up needs
// it, so a document written section after section never touches the index.
void IniDocument::ensureIndex() const {
    // Comparing counts is enough because sections are only added at the end, and removing or
    // clearing resets indexed_ to 0.
    if (indexed_ == sections_.size()) return;
    index_.reserve(sections_.size());
    for (std::size_t i = indexed_; i < sections_.size(); ++i)
        index_.add(sections_[i].name(), i, nameAt());
    indexed_ = sections_.size();
}

std::size_t IniDocument::findSection(std::string_view name) const {
    name = trimIniBlanks(name);
    // The bounds test also rejects kIniNotFound, the largest size_t. The remembered section stays
    // the first of its name, as additions go to the end and removals reset it.
    if (lastFound_ < sections_.size() && equalsIgnoringCase(sections_[lastFound_].name(), name)) {
        return lastFound_;
    }
    ensureIndex();
    const std::size_t found = index_.find(name, nameAt());
    if (found == NameIndex::kNone) return kIniNotFound;
    lastFound_ = found;
    return lastFound_;
}

// Does not look for an existing name. A duplicate stays hidden from name look-ups until the
// earlier section is removed.
std::size_t IniDocument::addSection(std::string_view name) {
    name = trimIniBlanks(name);
    sections_.emplace_back(std::string(name));
    return sections_.size() - 1;
}

bool IniDocument::removeSection(std::string_view name) {
    const std::size_t at = findSection(name);
    if (at == kIniNotFound) return false;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
    // Later sections have moved down by one, so both the index and the remembered position must
    // go.
    invalidateIndex();
    lastFound_ = kIniNotFound;
    return true;
}

// Searches just the first section of that name. The pointer refers into the section's item vector,
// so adding or removing items or sections can invalidate it.
const IniItem *IniDocument::findItem(std::string_view section, std::string_view key) const {
    const std::size_t at = findSection(section);
    if (at == kIniNotFound) return nullptr;
    const IniSection &found = sections_[at];
    const std::size_t item = found.find(key);
    return item == kIniNotFound ? nullptr : &found.items()[item];
}

bool IniDocument::hasItem(std::string_view section, std::string_view key) const {
    return findItem(section, key) != nullptr;
}

std::size_t IniDocument::removeItem(std::string_view section, std::string_view key) {
    const std::size_t at = findSection(section);
    if (at == kIniNotFound) return 0;
    return sections_[at].removeAll(key);
}

int IniDocument::put(std::string_view section, std::string_view key, std::string_view raw,
                     bool quoted) {
    section = trimIniBlanks(section);
    key = trimIniBlanks(key);
    // Checked before anything is created, so a refused put leaves no empty section behind.
    if (!isWritableSectionName(section) || !isWritableKey(key)) return kIniErrArgument;
    std::size_t at = findSection(section);
    if (at == kIniNotFound) at = addSection(section);
    sections_[at].put(key, raw, quoted);
    return kIniOk;
}

int IniDocument::putInt(std::string_view section, std::string_view key, long value) {
    // The view points into a temporary that lives until the call ends, by which time put has
    // copied the digits.
    return put(section, key, DecimalText(value).view(), false);
}

int IniDocument::putUInt(std::string_view section, std::string_view key, unsigned long value) {
    return put(section, key, DecimalText(value).view(), false);
}

int IniDocument::putString(std::string_view section, std::string_view key, std::string_view text) {
    // Escaping removes line breaks and bare quotes, so the value fits between quotes on one line.
    return put(section, key, escapeIniValue(text), true);
}

std::optional<std::string> IniDocument::getString(std::string_view section,
                                                  std::string_view key) const {
    const IniItem *item = findItem(section, key);
    if (item == nullptr) return std::nullopt;
    // An item with an empty value gives an empty string, distinct from nullopt for a missing one.
    return unescapeIniValue(item->raw());
}

// Quoted values are parsed too, as the flag is not consulted. A stored 3000000000 gives
// kIniErrOutOfRange here but is readable through getUInt.
int IniDocument::getInt(std::string_view section, std::string_view key, std::int32_t &value) const {
    const IniItem *item = findItem(section, key);
    if (item == nullptr) return 0;
    return toReturnCode(parseIniSigned(item->raw(), value));
}

int IniDocument::getUInt(std::string_view section, std::string_view key,
                         std::uint32_t &value) const {
    const IniItem *item = findItem(section, key);
    if (item == nullptr) return 0;
    return toReturnCode(parseIniUnsigned(item->raw(), value));
}

}  // namespace platform
