// Reads arbitrary bytes as an INI text, then checks look-ups, number and buffer reads, and that
// writing the object and reading it back keeps its sections and its plain items.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini/ini_codec.h"
#include "platform/ini/ini_kit.h"

namespace {

using platform::IniDocument;
using platform::IniItem;
using platform::IniSection;

// 0 leaves no room even for the NUL, 1 has room for the NUL alone, and the others cut or hold
// short texts. Each must stay below the 32 bytes of the buffer in checkBuffers, which reads
// buffer[size].
constexpr std::size_t kBufferSizes[] = {0, 1, 2, 3, 17};
constexpr char kCanary = '\x5a';
// Keys longer than this are left out of the round trip checks, which promise nothing about them.
constexpr std::size_t kSimpleKeyLimit = 100;
constexpr char kFuzzSection[] = "~fuzz section~";

// Aborting is what makes the fuzzer report the input as a failure; the printed text tells which
// rule broke.
void check(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool hasLineBreak(std::string_view text) {
    return text.find('\r') != text.npos || text.find('\n') != text.npos;
}

// Only the yes or no of the split matters here; the base key and the first flag are thrown away.
bool isLineKey(std::string_view key) {
    std::string_view base;
    bool isFirst = false;
    return platform::splitIniLineKey(key, base, isFirst);
}

void checkNames(const IniDocument &document) {
    for (std::size_t i = 0; i < document.sectionCount(); ++i) {
        const IniSection &section = document.sections()[i];
        const std::string &name = section.name();
        check(!name.empty() && name.size() <= platform::kIniMaxLineLength, "section name length");
        check(platform::trimIniBlanks(name) == name && !hasLineBreak(name), "section name form");
        // Names may repeat, and a look-up gives the first. With the same name at 0 and 2, the
        // look-up for section 2 may give 0, but never an index after 2.
        check(document.findSection(name) <= i, "first section found");
        for (std::size_t j = 0; j < section.items().size(); ++j) {
            const IniItem &item = section.items()[j];
            // Only the key must be free of '='; the raw value may hold one.
            check(!item.key().empty() && item.key().find('=') == std::string_view::npos,
                  "key form");
            check(platform::trimIniBlanks(item.key()) == item.key(), "key trimmed");
            check(!hasLineBreak(item.key()) && !hasLineBreak(item.raw()), "no line breaks");
            check(section.find(item.key()) <= j, "first item found");
        }
    }
}

void checkNumbers(IniText ini, const char *section, const char *key) {
    // 77 marks a destination that was not written: a call that does not return 1 must leave it as
    // it was.
    int signedValue = 77;
    unsigned unsignedValue = 77;
    const int signedResult = Ini_GetInt(ini, section, key, &signedValue);
    const int unsignedResult = Ini_GetUInt(ini, section, key, &unsignedValue);
    check(signedResult == 1 || signedResult < 0, "signed result");
    check(unsignedResult == 1 || unsignedResult < 0, "unsigned result");
    if (signedResult != 1) check(signedValue == 77, "signed destination untouched");
    if (unsignedResult != 1) check(unsignedValue == 77, "unsigned destination untouched");
    // The two reads must agree where their ranges overlap. A negative value has no unsigned form,
    // and zero is left out here because of "-0".
    if (signedResult == 1 && signedValue > 0) {  // "-0" is signed only
        check(unsignedResult == 1 && unsignedValue == static_cast<unsigned>(signedValue),
              "positive signed reads as unsigned");
    }
    // The other direction includes 0 but stops at INT32_MAX, since 3000000000, for instance, fits
    // only the unsigned read.
    if (unsignedResult == 1 && unsignedValue <= static_cast<unsigned>(INT32_MAX)) {
        check(signedResult == 1 && static_cast<unsigned>(signedValue) == unsignedValue,
              "small unsigned reads as signed");
    }
}

// Reads one string into buffers of several sizes. With full "abc" and size 2, kept is 1: the
// buffer holds 'a' and a NUL, and buffer[2] is still the canary. The call must return 1 even when
// the text is cut or the size is 0.
void checkBuffers(IniText ini, const char *section, const char *key, const std::string &full) {
    for (std::size_t size : kBufferSizes) {
        char buffer[32];
        std::memset(buffer, kCanary, sizeof buffer);
        check(Ini_GetStringIntoBuffer(ini, section, key, buffer, size) == 1, "string found");
        check(buffer[size] == kCanary, "nothing written past the buffer");
        if (size == 0) {
            check(buffer[0] == kCanary, "empty buffer untouched");
            continue;
        }
        const std::size_t kept = std::min(full.size(), size - 1);
        check(buffer[kept] == '\0' && std::memcmp(buffer, full.data(), kept) == 0, "prefix kept");
    }
}

// Looks every item up by name, in the sections a name look-up reaches (the first of a name).
void checkLookUps(IniDocument &document) {
    for (std::size_t i = 0; i < document.sectionCount(); ++i) {
        const IniSection &section = document.sections()[i];
        // A later section of the same name cannot be reached by name, so its items would be
        // compared with those of the first.
        if (document.findSection(section.name()) != i) continue;
        for (const IniItem &item : section.items()) {
            const std::string name = section.name();
            const std::string key(item.key());
            // The C calls take NUL-ended strings, so a name with a NUL inside would be cut short
            // and look up something else.
            if (name.find('\0') != name.npos || key.find('\0') != key.npos) continue;
            const std::optional<std::string> full = document.getString(name, key);
            check(full.has_value(), "item found by name");
            checkNumbers(&document, name.c_str(), key.c_str());
            checkBuffers(&document, name.c_str(), key.c_str(), *full);
        }
    }
}

// An item that writing and reading back must keep exactly.
bool isPlain(const IniSection &section, std::size_t j) {
    // Plain means a short key that is not a " Line" key and has no such key right after it, since
    // the item that follows counts too.
    const auto &items = section.items();
    if (items[j].key().size() > kSimpleKeyLimit || isLineKey(items[j].key())) return false;
    return j + 1 == items.size() || !isLineKey(items[j + 1].key());
}

// Items with a short key that is not a " Line" key are never lost; plain ones keep their value.
void checkSectionKept(const IniSection &before, const IniSection &after) {
    // Walks both item lists with k only moving forward, so the order must be kept as well. Extra
    // items in after are skipped: with A, B before and A, X, B after, B is found at index 2.
    check(before.name() == after.name(), "section name kept");
    std::size_t k = 0;
    for (std::size_t j = 0; j < before.items().size(); ++j) {
        const IniItem &item = before.items()[j];
        if (isLineKey(item.key()) || item.key().size() > kSimpleKeyLimit) continue;
        const bool plain = isPlain(before, j);
        for (;; ++k) {
            // Reaching the end of after means that no counterpart was left for this item.
            check(k < after.items().size(), "item kept after writing");
            const IniItem &other = after.items()[k];
            if (other.key() == item.key() && (!plain || other.raw() == item.raw())) break;
        }
        // Steps past the match, so that of two items with equal keys each needs a counterpart of
        // its own.
        ++k;
    }
}

void checkRoundTrip(const IniDocument &document) {
    const std::string text = document.writeToText();
    check(text.empty() || text.ends_with("\r\n\r\n"), "text ends with an empty line");
    IniDocument back;
    back.readFromText(text);
    // Must come before the loop, which pairs the sections by index and would otherwise run past
    // the shorter list.
    check(back.sectionCount() == document.sectionCount(), "section count kept");
    for (std::size_t i = 0; i < back.sectionCount(); ++i) {
        checkSectionKept(document.sections()[i], back.sections()[i]);
    }
}

void checkPutAndReadBack(IniDocument &document, std::string_view bytes) {
    // If the input already has this section, its own "Text" or "Number" could stand in the way of
    // the values put here.
    if (document.hasSection(kFuzzSection)) return;
    // At most 400 bytes of the raw input, which may include NULs, line breaks and outer blanks;
    // all must come back exactly.
    const std::string text(bytes.substr(0, 400));
    check(document.putString(kFuzzSection, "Text", text) == platform::kIniOk, "put string");
    // Minus the input's size, so an input of 5 bytes stores -5 and an empty one 0.
    check(document.putInt(kFuzzSection, "Number", -static_cast<long>(bytes.size())) == 0, "put");
    IniDocument back;
    back.readFromText(document.writeToText());
    // An empty optional equals no string, so a missing item fails here as well as a changed one.
    check(back.getString(kFuzzSection, "Text") == text, "string read back");
    std::int32_t number = 0;
    check(back.getInt(kFuzzSection, "Number", number) == 1, "number read back");
    check(number == -static_cast<std::int32_t>(bytes.size()), "number value read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    IniDocument document;
    document.readFromText(bytes);
    checkNames(document);
    checkLookUps(document);
    checkRoundTrip(document);
    // Runs last because it adds a section to the document that the checks above examine as it was
    // read.
    checkPutAndReadBack(document, bytes);
    return 0;
}
