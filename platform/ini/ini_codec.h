// Text helpers of the INI kit: blank trimming, case folding, value escaping and number parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Longest escaped text carried by one item line; longer values are split into " Line" items.
inline constexpr std::size_t kIniMaxPieceLength = 80;
// Characters of a line that are read; the rest of a longer line is dropped.
inline constexpr std::size_t kIniMaxLineLength = 255;

// Outcome of parsing an item value as a number.
enum class IniNumberStatus { kOk, kMalformed, kOutOfRange };

bool isIniBlank(char c);
std::string_view trimIniBlanks(std::string_view text);

// Trims blanks and lower-cases ASCII letters: the form names are compared in.
std::string foldIniName(std::string_view name);
// True when `stored` equals `query` ignoring ASCII letter case; both must already be trimmed.
bool equalsIgnoringCase(std::string_view stored, std::string_view query);

// TAB, LF, CR, quote and backslash get a backslash form; other control characters become \xhh.
std::string escapeIniValue(std::string_view text);
void appendEscapedIniValue(std::string &out, std::string_view text);
// Decodes \n \r \t \xhh and "\c" -> c; a lone backslash at the very end is kept as it is.
std::string unescapeIniValue(std::string_view text);

// Optional blanks, at most one sign, decimal digits, optional blanks.
IniNumberStatus parseIniSigned(std::string_view text, std::int32_t &value);
// As parseIniSigned but without a "-" sign; 0..4294967295.
IniNumberStatus parseIniUnsigned(std::string_view text, std::uint32_t &value);

// If `key` is "<base> Line<digits>", stores the trimmed base, whether the number equals 1, and
// returns true.
bool splitIniLineKey(std::string_view key, std::string_view &base, bool &isFirst);

}  // namespace platform
