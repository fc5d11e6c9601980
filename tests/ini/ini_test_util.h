// Helpers shared by the INI kit tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/ini/ini_document.h"

namespace platform::testing {

// "[Name]key=raw|key2="quoted raw"[Next]..." - one compact line per document.
inline std::string dumpIni(const IniDocument &document) {
    std::string out;
    for (const IniSection &section : document.sections()) {
        out += "[" + section.name() + "]";
        bool first = true;
        for (const IniItem &item : section.items()) {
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

}  // namespace platform::testing
