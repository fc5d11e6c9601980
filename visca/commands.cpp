/*
 * Finds the table row that a command's payload fits and writes the payload out as text.
 * findCommand tries the rows in order with fitsRow, and appendCommand then walks the same fields
 * with the same widths, without checking them again. It must therefore be given a row that fits
 * the payload.
 */
#include "visca/commands.h"

#include <algorithm>

#include "visca/command_table.h"

namespace visca {
namespace {

bool fitsRow(const CommandRow &row, std::span<const std::uint8_t> payload) {
    if (payload.size() < row.patternLength ||
        !std::equal(row.pattern.begin(), row.pattern.begin() + row.patternLength,
                    payload.begin())) {
        return false;
    }
    // Fields start right behind the fixed bytes, and each begins where the one before ended.
    std::size_t at = row.patternLength;
    for (int i = 0; i < row.fieldCount; ++i) {
        const Field &field = row.fields[i];
        const auto width = static_cast<std::size_t>(fieldWidth(field));
        if (at + width > payload.size() || !fieldMatches(field, payload.subspan(at, width))) {
            return false;
        }
        at += width;
    }
    // Bytes left over mean another command. Zoom Direct and Zoom Focus Direct share the pattern 01
    // 04 47; a payload with both fields fails here on the first row and goes on to the second.
    return at == payload.size();
}

}  // namespace

std::span<const CommandRow> commandRows() {
    return kCommandRows;
}

const CommandRow *findCommand(std::span<const std::uint8_t> payload) {
    // The first fit wins, so where two rows could take the same payload, their order in the table
    // decides.
    for (const CommandRow &row : kCommandRows)
        if (fitsRow(row, payload)) return &row;
    return nullptr;
}

void appendCommand(std::string &out, const CommandRow &row, std::span<const std::uint8_t> payload) {
    out += row.name;
    std::size_t at = row.patternLength;
    for (int i = 0; i < row.fieldCount; ++i) {
        const Field &field = row.fields[i];
        const auto width = static_cast<std::size_t>(fieldWidth(field));
        const auto bytes = payload.subspan(at, width);
        // Must come before the skip below: in Title Attributes the zeros between line and position
        // would otherwise be read as the position.
        at += width;
        if (field.enc == Enc::Zeros) continue;
        if (field.name != nullptr) {
            out += ", ";
            out += field.name;
        }
        // A field without a name follows the command after this space alone, as in "Zoom Direct
        // 0x2A5C"; a named one gets a comma and its name first.
        out.push_back(' ');
        appendField(out, field, bytes);
    }
}

}  // namespace visca
