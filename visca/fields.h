// The parameter fields of a command frame and how each is laid out on the line:
//   LowByte      vv            a whole byte (a name from `names` when it has one)
//   ByteNibbles  0p 0q         one byte as two nibbles
//   WordNibbles  0p 0q 0r 0s   16 bits as four nibbles
//   WordBytes    hh ll         16 bits as two whole bytes
//   Speed        hv            high nibble `a`, the value in the low nibble (07 2p, 08 3p)
//   Named        0p            one byte that must be one of `names`
//   NamedPair    0p 0q         two nibbles, one of `names` as pq (the pan-tilt direction)
//   Text         c1 .. cn      `a` characters
//   Zeros        00 .. 00      `a` bytes of 00, shown as nothing
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "visca/value_names.h"

namespace visca {

enum class Enc : std::uint8_t {
    LowByte,
    ByteNibbles,
    WordNibbles,
    WordBytes,
    Speed,
    Named,
    NamedPair,
    Text,
    Zeros,
};

// A remark written behind a value: the zoom ratio of a position.
enum class Note : std::uint8_t { None, ZoomRatio, DigitalZoomRatio };

struct Field {
    const char *name = nullptr;  // nullptr: the value follows the command's name directly
    Enc enc = Enc::LowByte;
    std::uint8_t a = 0;  // Speed: the high nibble; Text, Zeros: the number of bytes
    ValueNames names = {};
    Note note = Note::None;
};

// Bytes the field takes on the line.
int fieldWidth(const Field &field);

// True when `bytes` (fieldWidth of them) are a value of the field.
bool fieldMatches(const Field &field, std::span<const std::uint8_t> bytes);

// Appends the field's value as text ("on", "0x2A5C (about ×4.3)", "5").
void appendField(std::string &out, const Field &field, std::span<const std::uint8_t> bytes);

constexpr Field lowByte(const char *name = nullptr, ValueNames names = {}) {
    return {name, Enc::LowByte, 0, names};
}
constexpr Field byteNibbles(const char *name = nullptr, Note note = Note::None) {
    return {name, Enc::ByteNibbles, 0, {}, note};
}
constexpr Field wordNibbles(const char *name = nullptr, Note note = Note::None) {
    return {name, Enc::WordNibbles, 0, {}, note};
}
constexpr Field wordBytes(const char *name) {
    return {name, Enc::WordBytes};
}
constexpr Field speed(std::uint8_t high, const char *name = "speed") {
    return {name, Enc::Speed, high};
}
constexpr Field named(ValueNames names) {
    return {nullptr, Enc::Named, 0, names};
}
constexpr Field namedPair(const char *name, ValueNames names) {
    return {name, Enc::NamedPair, 0, names};
}
constexpr Field text(const char *name, std::uint8_t count) {
    return {name, Enc::Text, count};
}
constexpr Field zeros(std::uint8_t count) {
    return {"", Enc::Zeros, count};
}

}  // namespace visca
