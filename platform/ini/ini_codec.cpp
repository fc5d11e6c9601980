/*
 * Turns INI text into values and back. Writers escape a string so it fits on one line, and readers
 * reverse that or parse the raw text as a 32-bit number. Names are compared after blank trimming
 * and ASCII case folding, independent of locale. The functions share no state, and those returning
 * a string_view point into the caller's text, which must outlive the result.
 */
#include "platform/ini/ini_codec.h"

namespace platform {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kLineMarker = " Line";
// Large enough to hold any accepted value plus one more digit without overflow.
constexpr std::uint64_t kDigitCap = 0x1FFFFFFFFULL;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The two-character escape of a character, or nullptr when it has none.
const char *namedEscape(char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        default:
            return nullptr;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits "[sign]digits" off a trimmed text; magnitude saturates above kDigitCap.
IniNumberStatus parseMagnitude(std::string_view text, bool &negative, std::uint64_t &magnitude) {
    // The sign must touch the digits: " -5 " gives 5 with negative set, while "- 5" and a lone "-"
    // are malformed.
    text = trimIniBlanks(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return IniNumberStatus::kMalformed;
    magnitude = 0;
    for (char c : text) {
        if (!isDigit(c)) return IniNumberStatus::kMalformed;
        // Past the cap, digits are still checked but no longer added, so a long digit run cannot
        // wrap round to a small number. The cap lies above both callers' limits, so such a value
        // still ends as out of range.
        if (magnitude <= kDigitCap) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    }
    return IniNumberStatus::kOk;
}

}  // namespace

bool isIniBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimIniBlanks(std::string_view text) {
    while (!text.empty() && isIniBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isIniBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string foldIniName(std::string_view name) {
    name = trimIniBlanks(name);
    std::string folded(name);
    for (char &c : folded)
        c = lowerAscii(c);
    return folded;
}

// Folds character by character and builds no strings, which keeps it cheap inside linear scans.
bool equalsIgnoringCase(std::string_view stored, std::string_view query) {
    if (stored.size() != query.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (lowerAscii(stored[i]) != lowerAscii(query[i])) return false;
    }
    return true;
}

void appendEscapedIniValue(std::string &out, std::string_view text) {
    for (char c : text) {
        // Bytes from 0x80 up must not turn negative here; they pass through unescaped, so UTF-8
        // text stays as it is.
        const auto byte = static_cast<unsigned char>(c);
        const char *named = namedEscape(c);
        if (named != nullptr) {
            out += named;
        } else if (byte >= 0x01 && (byte < 0x20 || byte == 0x7F)) {
            out += "\\x";
            // High half first, always two digits: byte 0x1B becomes \x1b.
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

std::string escapeIniValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    appendEscapedIniValue(out, text);
    return out;
}

std::string unescapeIniValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash with nothing after it has no partner to decode, so it is copied like an
        // ordinary character.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 't') {
            out += '\t';
        } else if (next == 'x' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A; the step below skips both digits.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

IniNumberStatus parseIniSigned(std::string_view text, std::int32_t &value) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const IniNumberStatus status = parseMagnitude(text, negative, magnitude);
    if (status != IniNumberStatus::kOk) return status;
    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not. Negating in 64 bits keeps that extreme from overflowing.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    if (magnitude > limit) return IniNumberStatus::kOutOfRange;
    const auto wide = static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? -wide : wide);
    return IniNumberStatus::kOk;
}

IniNumberStatus parseIniUnsigned(std::string_view text, std::uint32_t &value) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const IniNumberStatus status = parseMagnitude(text, negative, magnitude);
    if (status != IniNumberStatus::kOk) return status;
    // Even "-0" is refused, since the sign itself is not allowed.
    if (negative) return IniNumberStatus::kMalformed;
    if (magnitude > 4294967295ULL) return IniNumberStatus::kOutOfRange;
    value = static_cast<std::uint32_t>(magnitude);
    return IniNumberStatus::kOk;
}

// Works backwards from the end: "Notes Line01" splits into head "Notes Line" and digits "01",
// which gives base "Notes" and isFirst true. The marker is matched with exact letter case.
bool splitIniLineKey(std::string_view key, std::string_view &base, bool &isFirst) {
    std::size_t digitsStart = key.size();
    while (digitsStart > 0 && isDigit(key[digitsStart - 1]))
        --digitsStart;
    if (digitsStart == key.size()) return false;
    const std::string_view head = key.substr(0, digitsStart);
    if (head.size() <= kLineMarker.size() || !head.ends_with(kLineMarker)) return false;
    std::string_view digits = key.substr(digitsStart);
    // Leading zeros go, but one digit stays, so "000" ends as "0" and does not count as first.
    // Comparing text also avoids overflow on long numbers.
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    base = trimIniBlanks(head.substr(0, head.size() - kLineMarker.size()));
    isFirst = digits == "1";
    // The base can still be empty here when only blanks stood before the marker; the outputs are
    // already written then, so use them only on true.
    return !base.empty();
}

}  // namespace platform
