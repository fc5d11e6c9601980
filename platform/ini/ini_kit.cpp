/*
 * Null-checks the arguments of the C-style calls and forwards them to the IniDocument behind the
 * handle. The caller owns the handle from Ini_New until Ini_Dispose, and all state lives in that
 * document, so nothing is kept here between calls. Look-ups, edits and file access run inside
 * guarded, which turns running out of memory into a result code instead of an exception.
 */
#include "platform/ini/ini_kit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

using platform::IniDocument;

namespace {

// Runs `action`, turning an exhausted memory into kIniErrOutOfMemory.
template <typename Action>
int guarded(Action action) {
    try {
        // The action's own result passes through unchanged. Exceptions other than the two caught
        // here still reach the caller.
        return action();
    } catch (const std::bad_alloc &) {
        return platform::kIniErrOutOfMemory;
    } catch (const std::length_error &) {
        // Strings and vectors throw length_error when asked to grow past their maximum size, so it
        // counts as memory exhaustion too.
        return platform::kIniErrOutOfMemory;
    }
}

}  // namespace

IniText Ini_New(int automaticSorting) {
    static_cast<void>(automaticSorting);
    // The nothrow form gives nullptr when the object cannot be allocated; the other calls then
    // treat that as a null handle.
    return new (std::nothrow) IniDocument();
}

void Ini_Dispose(IniText ini) {
    // Deleting nullptr does nothing, so the result of a failed Ini_New may be passed here.
    delete ini;
}

int Ini_ReadFromFile(IniText ini, const char *path) {
    if (ini == nullptr || path == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->readFromFile(path); });
}

int Ini_WriteToFile(IniText ini, const char *path) {
    if (ini == nullptr || path == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->writeToFile(path); });
}

int Ini_NumberOfSections(IniText ini) {
    if (ini == nullptr) return platform::kIniErrArgument;
    return static_cast<int>(ini->sectionCount());
}

int Ini_NthSectionName(IniText ini, int n, std::string &name) {
    name.clear();
    if (ini == nullptr) return platform::kIniErrArgument;
    // The test for n < 1 comes before the cast, which would turn a negative n into a huge index.
    // With 3 sections, n = 3 reads index 2, while n = 0 and n = 4 return 0.
    if (n < 1 || static_cast<std::size_t>(n) > ini->sectionCount()) return 0;
    return guarded([&] {
        name = ini->sections()[static_cast<std::size_t>(n) - 1].name();
        return 1;
    });
}

int Ini_SectionExists(IniText ini, const char *section) {
    // A null argument counts as "not there" and gives 0, unlike the editing calls, which return
    // kIniErrArgument.
    if (ini == nullptr || section == nullptr) return 0;
    return guarded([&] { return ini->hasSection(section) ? 1 : 0; });
}

int Ini_ItemExists(IniText ini, const char *section, const char *key) {
    if (ini == nullptr || section == nullptr || key == nullptr) return 0;
    return guarded([&] { return ini->hasItem(section, key) ? 1 : 0; });
}

int Ini_RemoveSection(IniText ini, const char *section) {
    if (ini == nullptr || section == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->removeSection(section) ? 1 : 0; });
}

int Ini_RemoveItem(IniText ini, const char *section, const char *key) {
    if (ini == nullptr || section == nullptr || key == nullptr) return platform::kIniErrArgument;
    // The count of removed items is folded to 1, so a key that occurred three times still reports
    // 1.
    return guarded([&] { return ini->removeItem(section, key) > 0 ? 1 : 0; });
}

int Ini_PutInt(IniText ini, const char *section, const char *key, long value) {
    if (ini == nullptr || section == nullptr || key == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->putInt(section, key, value); });
}

int Ini_PutUInt(IniText ini, const char *section, const char *key, unsigned long value) {
    if (ini == nullptr || section == nullptr || key == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->putUInt(section, key, value); });
}

int Ini_PutString(IniText ini, const char *section, const char *key, const char *text) {
    if (ini == nullptr || section == nullptr || key == nullptr) return platform::kIniErrArgument;
    return guarded([&] { return ini->putString(section, key, text == nullptr ? "" : text); });
}

int Ini_GetInt(IniText ini, const char *section, const char *key, int *value) {
    if (ini == nullptr || section == nullptr || key == nullptr || value == nullptr) {
        return platform::kIniErrArgument;
    }
    return guarded([&] {
        std::int32_t parsed = 0;
        const int result = ini->getInt(section, key, parsed);
        // The caller's variable is written only on success, so it can hold a default beforehand
        // that survives a missing or malformed item.
        if (result == 1) *value = parsed;
        return result;
    });
}

int Ini_GetUInt(IniText ini, const char *section, const char *key, unsigned int *value) {
    if (ini == nullptr || section == nullptr || key == nullptr || value == nullptr) {
        return platform::kIniErrArgument;
    }
    return guarded([&] {
        std::uint32_t parsed = 0;
        const int result = ini->getUInt(section, key, parsed);
        if (result == 1) *value = parsed;
        return result;
    });
}

int Ini_GetStringIntoBuffer(IniText ini, const char *section, const char *key, char *buffer,
                            std::size_t bufferSize) {
    // Done before any argument is checked, so even a call refused for a null handle leaves a
    // terminated, empty string.
    if (buffer != nullptr && bufferSize > 0) buffer[0] = '\0';
    if (ini == nullptr || section == nullptr || key == nullptr) return platform::kIniErrArgument;
    // A null buffer is accepted together with size 0; such a call only asks whether the item
    // exists.
    if (buffer == nullptr && bufferSize > 0) return platform::kIniErrArgument;
    return guarded([&] {
        const std::optional<std::string> text = ini->getString(section, key);
        if (!text) return 0;
        if (bufferSize == 0) return 1;
        // One byte stays reserved for the terminator: with bufferSize 8, a 10-character value
        // keeps 7 characters and buffer[7] gets the zero. The result is 1 whether or not the value
        // was cut.
        const std::size_t kept = std::min(text->size(), bufferSize - 1);
        std::memcpy(buffer, text->data(), kept);
        buffer[kept] = '\0';
        return 1;
    });
}
