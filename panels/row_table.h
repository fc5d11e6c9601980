// The camera-control callbacks find what a control sends in a table of rows: the fixed
// bytes after the family prefix, taken by name from the VISCA command table (so a code is
// written once, there), then fields that encode control values:
//   LowByte      vv            the low 8 bits
//   ByteNibbles  0p 0q         the two nibbles of the low byte
//   WordNibbles  0p 0q 0r 0s   the four nibbles of the low 16 bits
//   WordBytes    hh ll         the low 16 bits as two whole bytes
//   OnOff        0p            p = a when the toggle is on, b when off
//   Plus         a + vv        an 8-bit sum (speed and line bytes)
//   Table        the row of a constant table chosen by a ring value (1-based)
//   BitMask4     a byte whose bit i is set when control + i is not 0
//   Fixed        b bytes of the value a, read from no control (bytes behind a field)
// A control without a row sends nothing.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "protocol/command_frame.h"
#include "visca/command_table.h"
#include "visca/inquiries.h"
#include "visca/nibbles.h"

namespace panels {

constexpr int kSelf = -1;  // the committed control itself

enum class Enc : uint8_t { LowByte, ByteNibbles, WordNibbles, WordBytes, OnOff, Plus, Table, BitMask4, Fixed };

struct Field {
    Enc enc = Enc::LowByte;
    int control = kSelf;
    int a = 0;
    int b = 0;
    const uint8_t *table = nullptr;  // Table: rows of `a` bytes, `b` rows
};

using BeforeSend = void (*)(int panel, int control);

struct Row {
    int control = 0;
    std::array<uint8_t, 6> head{};
    int headLength = 0;
    std::array<Field, 8> fields{};
    int fieldCount = 0;
    BeforeSend before = nullptr;  // a side effect on other controls, run before sending
    // The row of the VISCA tables the frame is, for the table lint.
    const visca::CommandRow *command = nullptr;
    const visca::InquiryRow *inquiry = nullptr;
};

// The fixed bytes of a row and the table row they come from.
struct Head {
    std::array<uint8_t, 6> bytes{};
    int length = 0;
    const visca::CommandRow *command = nullptr;
    const visca::InquiryRow *inquiry = nullptr;
};

// The bytes a family's sender puts between 8x and a row's bytes.
struct Prefix {
    std::array<uint8_t, 2> bytes{};
    int length = 0;
};

inline constexpr Prefix kCameraPrefix{visca::kCameraFamily, 2};
inline constexpr Prefix kPanTiltPrefix{visca::kPanTiltFamily, 2};
inline constexpr Prefix kRegisterPrefix{{visca::commandNamed("Chip Register Write").pattern[0]}, 1};

// The fixed bytes of the table's command `name` behind `prefix`; with `value`, then the
// byte its first field names so ("Bright", "up": 0D 02). A name of no command, a command
// of another family or a value of no name does not compile.
consteval Head command(std::string_view name, std::string_view value = {},
                       const Prefix &prefix = kCameraPrefix) {
    const visca::CommandRow &c = visca::commandNamed(name);
    Head head;
    head.command = &c;
    for (int i = 0; i < c.patternLength; ++i) {
        const uint8_t byte = c.pattern[static_cast<size_t>(i)];
        if (i >= prefix.length)
            head.bytes[static_cast<size_t>(head.length++)] = byte;
        else if (byte != prefix.bytes[static_cast<size_t>(i)])
            throw "a command of another family";
    }
    if (!value.empty())
        head.bytes[static_cast<size_t>(head.length++)] =
            visca::valueNamed(c.fields[0].names, value);
    return head;
}
consteval Head command(std::string_view name, const Prefix &prefix) {
    return command(name, {}, prefix);
}

constexpr Row row(int control, const Head &head, std::initializer_list<Field> fields = {},
                  BeforeSend before = nullptr) {
    Row r;
    r.control = control;
    r.head = head.bytes;
    r.headLength = head.length;
    r.command = head.command;
    r.inquiry = head.inquiry;
    for (const Field &f : fields) r.fields[static_cast<size_t>(r.fieldCount++)] = f;
    r.before = before;
    return r;
}

constexpr Field lowByte(int control = kSelf) { return {Enc::LowByte, control}; }
constexpr Field byteNibbles(int control = kSelf) { return {Enc::ByteNibbles, control}; }
constexpr Field wordNibbles(int control = kSelf) { return {Enc::WordNibbles, control}; }
constexpr Field wordBytes(int control = kSelf) { return {Enc::WordBytes, control}; }
constexpr Field onOff(int on, int off, int control = kSelf) { return {Enc::OnOff, control, on, off}; }
// 02 when the toggle is on, 03 when off: the on/off of every such setting.
constexpr Field onOff(int control = kSelf) {
    return onOff(visca::kOn, visca::kOff, control);
}
// The values of a switch by their names in `names` (02 on / 03 off, 03 manual / 02 auto).
consteval Field onOff(visca::ValueNames names, std::string_view on, std::string_view off,
                      int control = kSelf) {
    return onOff(visca::valueNamed(names, on), visca::valueNamed(names, off), control);
}
constexpr Field plus(int base, int control = kSelf) { return {Enc::Plus, control, base}; }
constexpr Field bitMask4(int firstControl) { return {Enc::BitMask4, firstControl}; }
constexpr Field fixed(uint8_t value, int count = 1) { return {Enc::Fixed, kSelf, value, count}; }
// A ring's table of values, each as `Width` nibble bytes (0x2D45: 02 0D 04 05).
template <size_t Width, size_t Rows>
struct NibbleTable {
    uint8_t rows[Rows][Width];
};
template <size_t Width, typename T, size_t Rows>
constexpr NibbleTable<Width, Rows> nibbleTable(const std::array<T, Rows> &values) {
    NibbleTable<Width, Rows> table{};
    for (size_t r = 0; r < Rows; ++r)
        visca::putNibbles(values[r], Width, table.rows[r]);
    return table;
}
template <size_t Rows, size_t Width>
constexpr Field tableRow(const uint8_t (&table)[Rows][Width], int control = kSelf) {
    return {Enc::Table, control, static_cast<int>(Width), static_cast<int>(Rows), &table[0][0]};
}

// A row whose first field is a nibble on top of the command's own base (2p, 3p: the
// speed of a variable drive; 1m, 2m, 3m: a title line), from `plusControl`, then `rest`.
consteval Row speedRow(int control, std::string_view name, int plusControl,
                       std::initializer_list<Field> rest = {}) {
    Row r = row(control, command(name), {plus(visca::commandNamed(name).fields[0].a, plusControl)});
    for (const Field &f : rest)
        r.fields[static_cast<size_t>(r.fieldCount++)] = f;
    return r;
}

const Row *findRow(std::span<const Row> rows, int control);

// Reads the controls a row names (on `panel`) and lays out the bytes after the family
// prefix; false when a ring value is outside its table (nothing is then sent).
bool encodeRow(int panel, const Row &row, uint8_t *data, int &count);

// How a family's frame goes out: the sender and the size of its fixed prefix.
struct Family {
    void (*send)(CommandFrame frame);
    int prefixLength;  // 2 for 01 04, 01 06 and 09 04; 1 for 99
};

constexpr Family kCameraCommand{SetCommand, 2};

// The common guard and one lookup: acts on the commit only; with the port closed shows
// the "Error" popup; otherwise sends the committed control's row, if it has one.
int sendRow(int panel, int control, int event, std::span<const Row> rows,
            const Family &family = kCameraCommand);

// Lays out the frame of a row for `address` (bytes after 8x and the prefix) without
// sending it; false as for encodeRow.
bool frameOfRow(int panel, const Row &row, const Family &family, uint8_t address,
                CommandFrame &frame);

}  // namespace panels
