// The settings file "setup.ini": two text lines, "BaudRate = %d" and "ComPort = %d", and
// the connection chosen on the main panel beside them when there is one.
// A line is read back as two blank-separated words and then a decimal number.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The number after the first two words of a line, or nothing when the line has fewer
// than three words or the third does not begin with a decimal number that fits an int.
std::optional<int> settingValue(std::string_view line);

// The two lines the file holds; a third, "Connection = NAME", when the connection field of
// the main panel names a device (an empty field adds nothing: the file is the two lines).
std::string settingsText(int baudRate, int comPort, std::string_view connection = {});

// The device name of a "Connection = NAME" line (blanks around it removed; it may be empty),
// or nothing when the line is of another kind.
std::optional<std::string> connectionSetting(std::string_view line);

// Reads one line of at most `limit` characters from `file`; the rest of a longer line is
// skipped. False at the end of the file.
bool readSettingLine(std::FILE *file, std::string &line, size_t limit = 99);
