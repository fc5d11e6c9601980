/*
 * Describes the Other settings tab page: preset memories, register and memory-save writes, and the
 * codes 1B, 1C and 1D. Every control, entry fields included, names the one callback
 * SetCommandOther_1, which therefore has to go by the control id and cannot take a call to mean
 * that a send button was pressed. The tips give the frame that belongs to a button, with letters
 * for the digits taken from the fields.
 */
#include "resources/other_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Same order as the rows of kGroups; the controls refer to their group by this number.
enum Group { G_MEMORY, G_WRITE, G_1B, G_1C, G_1D };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Preset memories",                 0, 0, 1, 1, 1},
    {"Register and memory-save write",  0, 1, 1, 1, 1},
    {"Code 1B",                         1, 0, 1, 1, 1},
    {"Code 1C",                         1, 1, 1, 2, 4},
    {"Code 1D",                         0, 2, 1, 1, 2},
};

// The value, not the position, marks the choice: 1 for the number as entered, 0 for the shifted
// one. Shifted, memory 5 becomes 117 (0x75), and 99, the highest, becomes 211 (0xD3), which still
// fits in a byte.
constexpr RingItem kRanges[] = {{"Number as entered", kMemoryAsEntered}, {"Number + 112 (0x70)", 0}};

constexpr const char *kFlagA = "Bit of the first code 1C byte (first row: bits 0..3)";
constexpr const char *kFlagB = "Bit of the second code 1C byte (second row: bits 0..3)";
constexpr const char *kByte1D = "Code 1D byte (hex, 0x00..0xFF); sent whole by Send code 1D";

// Makes one of the eight code 1C switches at a fixed cell: the row picks the byte and the column
// the bit. With bits 0 and 2 of the first row on, that byte is 1 + 4 = 05.
constexpr ControlDesc flag(int id, const char *name, const char *label, const char *hint, int row, int col) {
    return at(toggle(id, name, label, SetCommandOther_1, G_1C, 0, hint), row, col);
}

// Group 1C is placed cell by cell with at(), flags in rows 0 and 1, values in row 2 and the button
// in row 3, so a control added there needs a free cell. By the tips, 0x1234 is written to a
// register as its low byte, 03 04, and to memory-save as 01 02 03 04.
const ControlDesc kControls[] = {
    numeric(OTHER_MEM_NUMBER, "memnumber", "Memory number", SetCommandOther_1, G_MEMORY, 0, 5, 0,
            NumFormat::Decimal, "Preset memory (decimal, 0..5 (machine type 1) or 0..99 (machine type 2)); "
            "sent as the byte pp, with 112 (0x70) added when the memory range says so"),
    ring(OTHER_MEM_RANGE, "memrange", "Memory range", SetCommandOther_1, G_MEMORY, kRanges, kMemoryAsEntered,
         "pp is the memory number as entered, or the number + 112 (0x70), kept to 8 bits"),
    button(OTHER_MEM_RESET,  "memreset",  "Reset memory",  SetCommandOther_1, G_MEMORY, "8x 01 04 3F 00 pp FF"),
    button(OTHER_MEM_SET,    "memset",    "Set memory",    SetCommandOther_1, G_MEMORY, "8x 01 04 3F 01 pp FF"),
    button(OTHER_MEM_RECALL, "memrecall", "Recall memory", SetCommandOther_1, G_MEMORY, "8x 01 04 3F 02 pp FF"),

    hexByte(OTHER_NUMBER, "number", "Register or address", SetCommandOther_1, G_WRITE, 0,
            "Register number or memory-save address (hex, 0x00..0xFF)"),
    hexWord(OTHER_VALUE,  "value",  "Value to write",      SetCommandOther_1, G_WRITE, 0,
            "Register value (its low byte) or memory-save data (hex, 0x0000..0xFFFF)"),
    button(OTHER_REG_WRITE,     "regwrite",     "Write register",    SetCommandOther_1, G_WRITE, "8x 01 04 24 mm 0p 0q FF"),
    button(OTHER_MEMSAVE_WRITE, "memsavewrite", "Write memory-save", SetCommandOther_1, G_WRITE, "8x 01 04 23 mm 0p 0q 0r 0s FF"),

    toggle(OTHER_1B, "code1b", "Code 1B on", SetCommandOther_1, G_1B, 0, "On 8x 01 04 1B 02 FF, off 1B 03"),

    flag(OTHER_1C_A1, "code1ca1", "Byte 1 bit 0",  kFlagA, 0, 0),
    flag(OTHER_1C_A2, "code1ca2", "Byte 1 bit 1",  kFlagA, 0, 1),
    flag(OTHER_1C_A3, "code1ca3", "Byte 1 bit 2",  kFlagA, 0, 2),
    flag(OTHER_1C_A4, "code1ca4", "Byte 1 bit 3",  kFlagA, 0, 3),
    flag(OTHER_1C_B1, "code1cb1", "Byte 2 bit 0", kFlagB, 1, 0),
    flag(OTHER_1C_B2, "code1cb2", "Byte 2 bit 1", kFlagB, 1, 1),
    flag(OTHER_1C_B3, "code1cb3", "Byte 2 bit 2", kFlagB, 1, 2),
    flag(OTHER_1C_B4, "code1cb4", "Byte 2 bit 3", kFlagB, 1, 3),
    at(hexByte(OTHER_1C_FIRST,  "code1cfirst",  "Code 1C first value",  SetCommandOther_1, G_1C, 0,
               "First code 1C value (hex, 0x00..0xFF); sent as two nibbles"), 2, 0),
    at(hexByte(OTHER_1C_SECOND, "code1csecond", "Code 1C second value", SetCommandOther_1, G_1C, 0,
               "Second code 1C value (hex, 0x00..0xFF); sent as two nibbles"), 2, 2),
    at(button(OTHER_1C_SET, "code1cset", "Send code 1C", SetCommandOther_1, G_1C,
              "8x 01 04 1C 0a 0b 0p 0q 0r 0s FF"), 3, 0),

    hexByte(OTHER_1D_V1, "code1d1", "Code 1D byte 1", SetCommandOther_1, G_1D, 0, kByte1D),
    hexByte(OTHER_1D_V2, "code1d2", "Code 1D byte 2", SetCommandOther_1, G_1D, 0, kByte1D),
    hexByte(OTHER_1D_V3, "code1d3", "Code 1D byte 3", SetCommandOther_1, G_1D, 0, kByte1D),
    hexByte(OTHER_1D_V4, "code1d4", "Code 1D byte 4", SetCommandOther_1, G_1D, 0, kByte1D),
    hexByte(OTHER_1D_V5, "code1d5", "Code 1D byte 5", SetCommandOther_1, G_1D, 0, kByte1D),
    button(OTHER_1D_SET, "code1dset", "Send code 1D", SetCommandOther_1, G_1D, "8x 01 04 1D aa bb cc dd ee FF"),
};
// clang-format on

}  // namespace

// Needs the extern declaration in panels.h to be visible to the list of all panels.
const platform::PanelDesc kOtherPanel{PANEL_OTHER, "other", "Other settings", kControls, kGroups};

}  // namespace resources
