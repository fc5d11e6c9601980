/*
 * Writes the settings lines and takes them apart again. settingValue goes by word position and
 * ignores the name, while connectionSetting insists on its key; settingsText writes the spacing
 * that settingValue depends on.
 */
#include <cstdio>

#include "app/pure/settings_text.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

size_t skipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

size_t skipWord(std::string_view s, size_t i) {
    while (i < s.size() && !isBlank(s[i])) ++i;
    return i;
}

}  // namespace

std::optional<int> settingValue(std::string_view line) {
    size_t i = skipBlanks(line, 0);
    for (int word = 0; word < 2; ++word) {
        // "ComPort = 3" passes two words and stops at the 3; "ComPort=3" is a single word and
        // yields nothing.
        if (i >= line.size()) return std::nullopt;
        i = skipBlanks(line, skipWord(line, i));
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return std::nullopt;
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        // Stopping here keeps value from overflowing on a long run of digits. 2147483648 itself
        // must pass, since with a minus sign it is the smallest int; the check after the sign
        // refuses it when positive.
        if (value > 2147483648LL) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

std::string settingsText(int baudRate, int comPort, std::string_view connection) {
    std::string text = "BaudRate = " + std::to_string(baudRate) +
                       "\nComPort = " + std::to_string(comPort) + "\n";
    if (!connection.empty()) text += "Connection = " + std::string(connection) + "\n";
    return text;
}

std::optional<std::string> connectionSetting(std::string_view line) {
    constexpr std::string_view kKey = "Connection";
    size_t i = skipBlanks(line, 0);
    if (line.substr(i, kKey.size()) != kKey) return std::nullopt;
    i = skipBlanks(line, i + kKey.size());
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    i = skipBlanks(line, i + 1);
    // Trimming also drops a '\r' before the line break; a blank value gives an empty string, not
    // nullopt.
    size_t end = line.size();
    while (end > i && isBlank(line[end - 1])) --end;
    return std::string(line.substr(i, end - i));
}

bool readSettingLine(std::FILE *file, std::string &line, size_t limit) {
    line.clear();
    int c = std::fgetc(file);
    // Only an end before the first character returns false; an empty line, or a last one without a
    // line break, still counts.
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file))
        if (line.size() < limit) line.push_back(static_cast<char>(c));
    return true;
}
