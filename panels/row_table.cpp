/*
 * Turns a committed control into one command frame, using a panel's table of rows. sendRow finds
 * the row, runs its side effect and has frameOfRow build the frame, for which encodeRow lays out
 * the fixed head bytes and then one encodeField result per field. Field values are read from the
 * panel at that moment, so the frame carries what the controls hold then. A field that cannot be
 * encoded stops the chain before the family's sender is called.
 */
#include "panels/row_table.h"

#include "app/quelvane.h"
#include "platform/ui.h"
#include "visca/nibbles.h"

namespace panels {

namespace {

// The offset is added to the control's id, so a BitMask4 field relies on its four controls having
// consecutive ids.
int valueOf(int panel, int rowControl, const Field &f, int offset = 0) {
    int v = 0;
    GetCtrlVal(panel, (f.control == kSelf ? rowControl : f.control) + offset, v);
    return v;
}

void nibbles(uint32_t v, int count, uint8_t *out, int &n) {
    visca::putNibbles(v, count, out + n);
    n += count;
}

bool encodeField(int panel, int control, const Field &f, uint8_t *out, int &n) {
    int v = f.enc == Enc::BitMask4 || f.enc == Enc::Fixed ? 0 : valueOf(panel, control, f);
    uint32_t u = static_cast<uint32_t>(v);
    switch (f.enc) {
        case Enc::LowByte: out[n++] = static_cast<uint8_t>(u & 0xFF); return true;
        case Enc::ByteNibbles: nibbles(u & 0xFF, 2, out, n); return true;
        case Enc::WordNibbles: nibbles(u & 0xFFFF, 4, out, n); return true;
        case Enc::WordBytes:
            out[n++] = static_cast<uint8_t>((u >> 8) & 0xFF);
            out[n++] = static_cast<uint8_t>(u & 0xFF);
            return true;
        case Enc::OnOff: out[n++] = static_cast<uint8_t>(v ? f.a : f.b); return true;
        case Enc::Plus: out[n++] = static_cast<uint8_t>(f.a + (u & 0xFF)); return true;
        case Enc::Table:
            // With b = 20 rows of a = 4 bytes, ring value 3 copies table[8] to table[11], while 0
            // and 21 are refused.
            if (v < 1 || v > f.b) return false;
            for (int i = 0; i < f.a; ++i) out[n++] = f.table[(v - 1) * f.a + i];
            return true;
        case Enc::BitMask4: {
            uint8_t mask = 0;
            for (int i = 0; i < 4; ++i)
                if (valueOf(panel, control, f, i) != 0) mask = static_cast<uint8_t>(mask | (1 << i));
            out[n++] = mask;
            return true;
        }
        case Enc::Fixed:
            for (int i = 0; i < f.b; ++i) out[n++] = static_cast<uint8_t>(f.a);
            return true;
    }
    return false;
}

}  // namespace

const Row *findRow(std::span<const Row> rows, int control) {
    for (const Row &r : rows)
        if (r.control == control) return &r;
    return nullptr;
}

bool encodeRow(int panel, const Row &row, uint8_t *data, int &count) {
    count = 0;
    for (int i = 0; i < row.headLength; ++i) data[count++] = row.head[static_cast<size_t>(i)];
    for (int i = 0; i < row.fieldCount; ++i)
        if (!encodeField(panel, row.control, row.fields[static_cast<size_t>(i)], data, count))
            return false;
    return true;
}

bool frameOfRow(int panel, const Row &row, const Family &family, uint8_t address,
                CommandFrame &frame) {
    uint8_t data[32] = {};
    int count = 0;
    if (!encodeRow(panel, row, data, count)) return false;
    frame = CommandFrame{};
    frame.address = address;
    for (int i = 0; i < count && i < 15; ++i) frame.data[i] = data[i];
    // Counts the address byte, the prefix, the row's bytes and the closing FF: a zoom position (47
    // and four nibbles) gives 1 + 2 + 5 + 1 = 9.
    frame.length = 1 + family.prefixLength + count + 1;
    return true;
}

int sendRow(int panel, int control, int event, std::span<const Row> rows, const Family &family) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t address = deviceAddress();
    if (!portConnected()) return 0;
    const Row *row = findRow(rows, control);
    if (!row) return 0;
    // Runs before the fields are read, so a value the hook changes in a control of this row goes
    // out in the same frame.
    if (row->before) row->before(panel, control);
    CommandFrame frame;
    if (frameOfRow(panel, *row, family, address, frame)) family.send(frame);
    return 0;
}

}  // namespace panels
