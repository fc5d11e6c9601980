/*
 * Turns arbitrary bytes into text that XML, HTML and CSV files can hold. The XML path is layered:
 * xmlAttribute escapes what xmlText returns, which escapes what xmlClean returns, which decodes
 * one UTF-8 sequence at a time. The CSV path stands apart: it passes on bytes that are not UTF-8
 * and looks for formulas only after dropping control characters. No state is kept between calls.
 */
#include "results/text.h"

#include <charconv>
#include <cstdio>

namespace results {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at `i` and its code point, or 0 when it is not one.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t &code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // `minimum` is the smallest code point that needs this length: C0 80 would decode to 0, below
    // 0x80, and is refused as overlong.
    std::size_t length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Six bits per continuation byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < minimum || code > 0x10FFFF || surrogate) return 0;
    return length;
}

bool xmlCarries(char32_t code) {
    if (code == '\t' || code == '\n' || code == '\r') return true;
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
    return code != 0xFFFE && code != 0xFFFF;
}

// "-12", "-0.5", "-1e-3": what a spreadsheet takes for a number and nothing more.
bool plainNumber(std::string_view text) {
    // from_chars also takes "inf" and "nan", so their letters are ruled out first. "-1+2" gets
    // through here, but parsing stops at the plus and the end test fails.
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool runsAsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '-':
            return !plainNumber(text);
        default:
            return false;
    }
}

}  // namespace

std::string xmlClean(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = decodeUtf8(text, i, code);
        if (length == 0) {
            clean += kReplacement;
            // Only one byte is skipped, so decoding resumes at the next: a cut-off E2 82 at the
            // end gives two replacement characters.
            ++i;
            continue;
        }
        if (xmlCarries(code)) clean.append(text.substr(i, length));
        i += length;
    }
    return clean;
}

std::string xmlText(std::string_view text) {
    std::string out;
    // Going byte by byte is enough, as the bytes of longer UTF-8 sequences are all 0x80 or above.
    for (const char c : xmlClean(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string xmlAttribute(std::string_view text) {
    std::string out;
    // The entities xmlText made hold none of the characters replaced here, so nothing is escaped
    // twice.
    for (const char c : xmlText(text)) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string csvCell(std::string_view text) {
    std::string cell;
    for (const char c : text) {
        const bool control =
            static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (!control) cell += c;
    }
    // Tested on the filtered cell, or a control byte in front of an = would hide the formula.
    const bool formula = runsAsFormula(cell);
    const bool quote = formula || cell.find_first_of(",\"\r\n") != std::string::npos;
    if (!quote) return cell;
    std::string out = formula ? "\"'" : "\"";
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value that needs more than the 64 characters ends here.
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace results
