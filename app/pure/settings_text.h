// The settings file "setup.ini": two text lines, "BaudRate = %d" and "ComPort = %d".
// A line is read back as two blank-separated words and then a decimal number.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The number after the first two words of a line, or nothing when the line has fewer
// than three words or the third does not begin with a decimal number that fits an int.
std::optional<int> settingValue(std::string_view line);

// The two lines the file holds.
std::string settingsText(int baudRate, int comPort);

// Reads one line of at most `limit` characters from `file`; the rest of a longer line is
// skipped. False at the end of the file.
bool readSettingLine(std::FILE *file, std::string &line, size_t limit = 99);
