// Helpers shared by the INI kit tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_document.h"

namespace platform::testing {

// "[Name]key=raw|key2="quoted raw"[Next]..." - one compact line per document.
inline std::string dumpIni(const IniDocument &document) {
    // A quoted raw value gets its quotes back but is not escaped again, so the output shows
    // exactly what the item holds.
    std::string out;
    for (const IniSection &section : document.sections()) {
        out += "[" + section.name() + "]";
        bool first = true;
        for (const IniItem &item : section.items()) {
            // The bar goes before every item but the first, so a section without items prints as
            // just "[Name]".
            if (!first) out += "|";
            first = false;
            const std::string raw(item.raw());
            out += std::string(item.key()) + "=" + (item.quoted() ? "\"" + raw + "\"" : raw);
        }
    }
    return out;
}

inline IniDocument readIni(std::string_view text) {
    IniDocument document;
    document.readFromText(text);
    return document;
}

inline constexpr char kOldContent[] = "[Old]\r\nk = 1\r\n\r\n";

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string,
// the same as an empty file.
inline std::string readAll(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
inline void writeOld(const std::filesystem::path &path) {
    std::ofstream(path, std::ios::binary) << kOldContent;
}

inline std::vector<std::string> listDirectory(const std::filesystem::path &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // directory_iterator gives its entries in no fixed order; sorting lets a test compare the
    // whole list.
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh directory of its own for each test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ini_test.XXXXXX").string();
        // mkdtemp overwrites the X's in place, so afterwards pattern holds the real name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // A test may have taken permissions away from the directory; without them remove_all could
        // not delete its entries.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
};

}  // namespace platform::testing
