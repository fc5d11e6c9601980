/*
 * Measures, checks and prints one parameter field of a message, choosing by the field's encoding.
 * The calls build on each other: fieldWidth says how many bytes to cut out, fieldMatches tells
 * whether they are a value of the field, and appendField prints them. appendField does not check
 * again, so bytes that fieldMatches refuses must not reach it.
 */
#include "visca/fields.h"

#include "visca/nibbles.h"
#include "visca/text.h"
#include "visca/zoom_ratio.h"

namespace visca {
namespace {

bool allNibbles(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes)
        if (byte > 0x0F) return false;
    return true;
}

// Packs two nibbles into the key used to look up a name: 03 01 gives 0x31. A first byte above 0x0F
// would push the key past 0xFF, so fieldMatches tests allNibbles first.
unsigned pairOf(std::span<const std::uint8_t> bytes) {
    return static_cast<unsigned>(bytes[0] << 4 | bytes[1]);
}

void appendNote(std::string &out, Note note, unsigned value) {
    if (note == Note::ZoomRatio) appendZoomRatio(out, value);
    if (note == Note::DigitalZoomRatio) appendDigitalZoomRatio(out, value);
}

void appendCharacters(std::string &out, std::span<const std::uint8_t> bytes) {
    out.push_back('"');
    for (std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(static_cast<char>(byte));
        } else {
            out += "\\x";
            appendHex2(out, byte);
        }
    }
    out.push_back('"');
}

}  // namespace

int fieldWidth(const Field &field) {
    switch (field.enc) {
        case Enc::ByteNibbles:
        case Enc::WordBytes:
        case Enc::NamedPair:
            return 2;
        case Enc::WordNibbles:
            return 4;
        case Enc::Text:
        case Enc::Zeros:
            return field.a;
        default:
            return 1;
    }
}

bool fieldMatches(const Field &field, std::span<const std::uint8_t> bytes) {
    switch (field.enc) {
        case Enc::ByteNibbles:
        case Enc::WordNibbles:
            return allNibbles(bytes);
        case Enc::Speed:
            // `a` holds the high nibble in place, 0x20 and not 0x02: 27 masked with F0 gives 20
            // and matches, 37 does not.
            return (bytes[0] & 0xF0) == field.a;
        case Enc::Named:
            return nameOf(field.names, bytes[0]) != nullptr;
        case Enc::NamedPair:
            return allNibbles(bytes) && nameOf(field.names, pairOf(bytes)) != nullptr;
        case Enc::Zeros:
            for (std::uint8_t byte : bytes)
                if (byte != 0) return false;
            return true;
        default:
            return true;
    }
}

void appendField(std::string &out, const Field &field, std::span<const std::uint8_t> bytes) {
    switch (field.enc) {
        case Enc::LowByte:
            if (const char *name = nameOf(field.names, bytes[0])) {
                out += name;
            } else {
                appendHexValue(out, bytes[0], 2);
            }
            return;
        case Enc::ByteNibbles:
        case Enc::WordNibbles: {
            const unsigned value = readNibbles(bytes).value_or(0);
            // One hex digit per byte on the line, so leading zeros stay: 00 05 prints two digits,
            // 00 00 00 05 four.
            appendHexValue(out, value, static_cast<int>(bytes.size()));
            appendNote(out, field.note, value);
            return;
        }
        case Enc::WordBytes:
            appendHexValue(out, static_cast<unsigned>(bytes[0] << 8 | bytes[1]), 4);
            return;
        case Enc::Speed:
            appendDecimal(out, bytes[0] & 0x0F);
            return;
        case Enc::Named:
            // nameOf gives nullptr for an unlisted byte, which must not be appended to a string;
            // fieldMatches rules that out beforehand.
            out += nameOf(field.names, bytes[0]);
            return;
        case Enc::NamedPair:
            out += nameOf(field.names, pairOf(bytes));
            return;
        case Enc::Text:
            appendCharacters(out, bytes);
            return;
        case Enc::Zeros:
            return;
    }
}

}  // namespace visca
