// The camera-control callbacks find what a control sends in a table of rows: the fixed
// bytes after the family prefix, then fields that encode control values:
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

#include "protocol/command_frame.h"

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
};

constexpr Row row(int control, std::initializer_list<uint8_t> head,
                  std::initializer_list<Field> fields = {}, BeforeSend before = nullptr) {
    Row r;
    r.control = control;
    for (uint8_t b : head) r.head[static_cast<size_t>(r.headLength++)] = b;
    for (const Field &f : fields) r.fields[static_cast<size_t>(r.fieldCount++)] = f;
    r.before = before;
    return r;
}

constexpr Field lowByte(int control = kSelf) { return {Enc::LowByte, control}; }
constexpr Field byteNibbles(int control = kSelf) { return {Enc::ByteNibbles, control}; }
constexpr Field wordNibbles(int control = kSelf) { return {Enc::WordNibbles, control}; }
constexpr Field wordBytes(int control = kSelf) { return {Enc::WordBytes, control}; }
constexpr Field onOff(int on, int off, int control = kSelf) { return {Enc::OnOff, control, on, off}; }
constexpr Field plus(int base, int control = kSelf) { return {Enc::Plus, control, base}; }
constexpr Field bitMask4(int firstControl) { return {Enc::BitMask4, firstControl}; }
constexpr Field fixed(uint8_t value, int count = 1) { return {Enc::Fixed, kSelf, value, count}; }
template <size_t Rows, size_t Width>
constexpr Field tableRow(const uint8_t (&table)[Rows][Width], int control = kSelf) {
    return {Enc::Table, control, static_cast<int>(Width), static_cast<int>(Rows), &table[0][0]};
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
