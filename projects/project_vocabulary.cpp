// Commands of the VISCA vocabulary laid out as frames from typed values, one per field:
//   8x <pattern> <field bytes ...> FF
// and checked by reading the frame back to the same command.
#include <charconv>
#include <vector>

#include "projects/project_edit.h"
#include "visca/header.h"

namespace projects {

namespace {

using visca::Enc;
using VField = visca::Field;

// Splits at blanks, commas and tabs, taking a run of them as one separator: "10, 20" gives "10"
// and "20". Empty tokens never come out, so ",," cannot skip a field. The views point into `text`,
// which has to outlive them.
std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" ,\t", at);
        if (at == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" ,\t", at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// The largest value a field takes.
unsigned limitOf(const VField &field) {
    // Serves both the range shown to the operator and the check of typed numbers, so the two
    // agree. Speed stops at 0x0F because layOut combines it with field.a in one byte.
    switch (field.enc) {
        case Enc::WordNibbles:
        case Enc::WordBytes:
            return 0xFFFF;
        case Enc::Speed:
            return 0x0F;
        default:
            return 0xFF;
    }
}

bool valueOf(const VField &field, std::string_view token, unsigned &value) {
    // Names are tried first and must match exactly, including case; a number is accepted for a
    // named field as well.
    for (const visca::NamedValue &named : field.names)
        if (token == named.name) return value = named.value, true;
    std::uint64_t number = 0;
    if (!readNumber(token, limitOf(field), number)) return false;
    value = static_cast<unsigned>(number);
    return true;
}

void nibbles(std::vector<std::uint8_t> &out, unsigned value, int count) {
    // Highest nibble first, one per byte: 0x1234 with count 4 becomes 01 02 03 04.
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>((value >> (4 * i)) & 0x0F));
}

void layOut(std::vector<std::uint8_t> &out, const VField &field, unsigned value) {
    switch (field.enc) {
        case Enc::ByteNibbles:
        case Enc::NamedPair:
            return nibbles(out, value, 2);
        case Enc::WordNibbles:
            return nibbles(out, value, 4);
        case Enc::WordBytes:
            out.push_back(static_cast<std::uint8_t>(value >> 8));
            out.push_back(static_cast<std::uint8_t>(value & 0xFF));
            return;
        case Enc::Speed:
            // With field.a 0x10 and value 5 the byte is 0x15.
            out.push_back(static_cast<std::uint8_t>(field.a | value));
            return;
        default:
            out.push_back(static_cast<std::uint8_t>(value));
    }
}

std::string fieldName(const VField &field) {
    return field.name && *field.name ? field.name : "value";
}

}  // namespace

std::string vocabularyValues(const visca::CommandRow &row) {
    std::string text;
    for (std::size_t i = 0; i < row.fieldCount; ++i) {
        const VField &field = row.fields[i];
        // Zeros fields are filled in by vocabularyFrame and take no typed value, so they are not
        // listed.
        if (field.enc == Enc::Zeros) continue;
        if (!text.empty()) text += ", ";
        text += fieldName(field);
        if (field.enc == Enc::Text) {
            text += " (" + std::to_string(field.a) + " characters)";
        } else if (!field.names.empty()) {
            text += " (";
            for (std::size_t n = 0; n < field.names.size(); ++n)
                text += (n ? "/" : "") + std::string(field.names[n].name);
            text += ")";
        } else {
            // The longest text, " (0..0xFFFF)", needs 13 bytes with its terminator.
            char range[24];
            std::snprintf(range, sizeof range, " (0..0x%X)", limitOf(field));
            text += range;
        }
    }
    return text.empty() ? "no values" : text;
}

// Builds the message in `out`, using one typed token per field in row order. An empty result means
// success; otherwise it is the reason for the operator, and `frame` is left as it was.
std::string vocabularyFrame(const visca::CommandRow &row, int address, std::string_view values,
                            std::array<std::uint8_t, 16> &frame) {
    if (address < 1 || address > visca::kMaxCameraAddress) return "Camera address 1..7 first";
    // Address 1 gives 0x81 as the first byte.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(0x80 | address)};
    out.insert(out.end(), row.pattern.begin(), row.pattern.begin() + row.patternLength);
    const std::vector<std::string_view> typed = tokens(values);
    std::size_t next = 0;
    for (std::size_t i = 0; i < row.fieldCount; ++i) {
        const VField &field = row.fields[i];
        if (field.enc == Enc::Zeros) {
            out.insert(out.end(), field.a, 0);
            continue;
        }
        // Too few values are caught here and too many after the loop; both replies list what the
        // command takes.
        if (next == typed.size()) return std::string(row.name) + " needs " + vocabularyValues(row);
        const std::string_view token = typed[next++];
        if (field.enc == Enc::Text) {
            // The text is cut or padded with blanks to exactly field.a characters, so the fields
            // after it keep their places. It cannot contain blanks itself, since tokens() splits
            // there.
            std::string text(token.substr(0, field.a));
            text.resize(field.a, ' ');
            out.insert(out.end(), text.begin(), text.end());
            continue;
        }
        unsigned value = 0;
        if (!valueOf(field, token, value))
            return "\"" + std::string(token) + "\" is not a " + fieldName(field) + ": " +
                   vocabularyValues(row);
        layOut(out, field, value);
    }
    if (next != typed.size()) return std::string(row.name) + " takes " + vocabularyValues(row);
    out.push_back(visca::kTerminator);
    // Checked with the terminator included, before the copy, which would otherwise run past the
    // array.
    if (out.size() > frame.size()) return "the frame would be longer than 16 bytes";
    // A shorter message leaves the rest of the 16 bytes zero.
    frame.fill(0);
    std::copy(out.begin(), out.end(), frame.begin());
    return {};
}

}  // namespace projects
