// Every command frame the program can send, as a value-to-text table: the fixed bytes
// after the header (category and command bytes), the command's name and its parameter
// fields, so a frame decodes back to "Zoom Direct 0x2A5C (about ×4.3)".
//   8x 01 04 ..   camera commands        8x 01 06 ..   pan-tilt and infrared receive
//   8x 01 05 ..   test frames            8x 99 ..      image-processor registers
//   8x 01 00 01   interface clear        8x 2z         cancel of socket z
//   88 30 01      address set (broadcast)
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "visca/fields.h"

namespace visca {

// The bytes after 8x that open a family: camera commands and pan-tilt commands.
inline constexpr std::array<std::uint8_t, 2> kCameraFamily{0x01, 0x04};
inline constexpr std::array<std::uint8_t, 2> kPanTiltFamily{0x01, 0x06};

// 8x 2z FF: the cancel of what socket z is doing.
constexpr std::uint8_t cancelByte(int socket) {
    return static_cast<std::uint8_t>(0x20 | socket);
}

struct CommandRow {
    std::array<std::uint8_t, 5> pattern{};
    std::uint8_t patternLength = 0;
    const char *name = nullptr;
    std::array<Field, 8> fields{};
    std::uint8_t fieldCount = 0;
};

constexpr CommandRow command(std::initializer_list<std::uint8_t> pattern, const char *name,
                             std::initializer_list<Field> fields = {}) {
    CommandRow row;
    for (std::uint8_t byte : pattern)
        row.pattern[row.patternLength++] = byte;
    row.name = name;
    for (const Field &field : fields)
        row.fields[row.fieldCount++] = field;
    return row;
}

std::span<const CommandRow> commandRows();

// The row a command's payload (the bytes between header and FF) fits, nullptr when none:
// the pattern, then exactly the row's fields with values each field can hold.
const CommandRow *findCommand(std::span<const std::uint8_t> payload);

// Appends the row's name and its fields read from the payload.
void appendCommand(std::string &out, const CommandRow &row, std::span<const std::uint8_t> payload);

}  // namespace visca
