// A lint over the row tables of the general, privacy, inquiry, other settings,
// chip-register and pan-tilt panels and over their control descriptions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panels/panel_rows.h"
#include "platform/panel_desc.h"
#include "resources/chip_panel.h"
#include "resources/general_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/other_panel.h"
#include "resources/panels.h"

namespace {

using panels::Enc;
using panels::Field;
using panels::OwnFrame;
using panels::Row;
using platform::ControlDesc;
using platform::CtrlCallback;
using platform::PanelDesc;

// A control of a panel that is bound to the panel's callback but has no row, and why.
struct NoRow {
    int control;
    // For the reader only: the tests look at the control number and not at this text.
    const char *why;
};

// All that the tests need to know about one panel. The panel is held by reference and the lists as
// spans, so what they refer to must live as long as the tests run.
struct Table {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    const PanelDesc &panel;
    CtrlCallback callback;
    std::span<const Row> rows;
    std::span<const OwnFrame> own;
    int prefixLength;  // bytes of the family's fixed prefix
    std::span<const NoRow> noRow;
};

// clang-format off
constexpr NoRow kGeneralNoRow[] = {
    {GENERAL_DATA_FIRST, "read by the data write"},   {GENERAL_DATA_SECOND, "read by the data write"},
    {GENERAL_ZOOM_POS, "read by zoom and focus set"}, {GENERAL_FOCUS_POS, "read by zoom and focus set"},
    {GENERAL_TITLE_LINE, "read by the title characters"}, {GENERAL_ATTR_LINE, "read by the attributes"},
    {GENERAL_ATTR_POSITION, "read by the attributes"}, {GENERAL_ATTR_COLOUR, "read by the attributes"},
    {GENERAL_ATTR_BLINK, "read by the attributes"},    {GENERAL_DISPLAY_LINE, "read by the display and clear"},
    {GENERAL_TITLE_CHAR1 + 0, "character"},  {GENERAL_TITLE_CHAR1 + 1, "character"},
    {GENERAL_TITLE_CHAR1 + 2, "character"},  {GENERAL_TITLE_CHAR1 + 3, "character"},
    {GENERAL_TITLE_CHAR1 + 4, "character"},  {GENERAL_TITLE_CHAR1 + 5, "character"},
    {GENERAL_TITLE_CHAR1 + 6, "character"},  {GENERAL_TITLE_CHAR1 + 7, "character"},
    {GENERAL_TITLE_CHAR1 + 8, "character"},  {GENERAL_TITLE_CHAR1 + 9, "character"},
    {GENERAL_TITLE_CHAR1 + 10, "character"}, {GENERAL_TITLE_CHAR1 + 11, "character"},
    {GENERAL_TITLE_CHAR1 + 12, "character"}, {GENERAL_TITLE_CHAR1 + 13, "character"},
    {GENERAL_TITLE_CHAR1 + 14, "character"}, {GENERAL_TITLE_CHAR1 + 15, "character"},
    {GENERAL_TITLE_CHAR1 + 16, "character"}, {GENERAL_TITLE_CHAR1 + 17, "character"},
    {GENERAL_TITLE_CHAR1 + 18, "character"}, {GENERAL_TITLE_CHAR1 + 19, "character"},
};
// The privacy panel has no rows and no own frames, so each control bound to its callback must be
// listed here.
constexpr NoRow kPrivacyNoRow[] = {
    {PRIVACY_MASK, "guard only"}, {PRIVACY_DISPLAY, "guard only"},
    {PRIVACY_SET, "guard only"},  {PRIVACY_CLEAR, "guard only"},
};
constexpr NoRow kOtherNoRow[] = {
    {OTHER_MEM_NUMBER, "read by the memory buttons"}, {OTHER_MEM_RANGE, "read by the memory buttons"},
    {OTHER_NUMBER, "read by the two writes"},         {OTHER_VALUE, "read by the two writes"},
    {OTHER_1C_A1, "code 1C flag"}, {OTHER_1C_A2, "code 1C flag"}, {OTHER_1C_A3, "code 1C flag"},
    {OTHER_1C_A4, "code 1C flag"}, {OTHER_1C_B1, "code 1C flag"}, {OTHER_1C_B2, "code 1C flag"},
    {OTHER_1C_B3, "code 1C flag"}, {OTHER_1C_B4, "code 1C flag"},
    {OTHER_1C_FIRST, "read by code 1C set"}, {OTHER_1C_SECOND, "read by code 1C set"},
    {OTHER_1D_V1, "read by code 1D set"}, {OTHER_1D_V2, "read by code 1D set"},
    {OTHER_1D_V3, "read by code 1D set"}, {OTHER_1D_V4, "read by code 1D set"},
    {OTHER_1D_V5, "read by code 1D set"},
};
constexpr NoRow kChipNoRow[] = {
    {CHIP_CMD_BYTE, "read by the register write; a right click runs the guard"},
    {CHIP_REG_NUMBER, "read by the register write; a right click runs the guard"},
};
constexpr NoRow kPanTiltNoRow[] = {
    {PT_PAN_SPEED, "read by the drive buttons"}, {PT_TILT_SPEED, "read by the drive buttons"},
};

// A panel is checked only if it has a line here. The prefix length is 2 except for the chip panel,
// where it is 1, and it goes straight into the frame length.
const Table kTables[] = {
    {"general", resources::kGeneralPanel, SetCommandGeneral, panels::generalRows(), panels::generalOwnFrames(), 2, kGeneralNoRow},
    {"privacy", resources::kPrivacyPanel, SetCommandPrivacy, {}, {}, 2, kPrivacyNoRow},
    {"inquiry", resources::kInquiryPanel, GetInquiry, panels::inquiryRows(), {}, 2, {}},
    {"other",   resources::kOtherPanel, SetCommandOther_1, panels::otherRows(), panels::otherOwnFrames(), 2, kOtherNoRow},
    {"chip",    resources::kChipPanel, NVP2400, panels::chipRows(), {}, 1, kChipNoRow},
    {"pantilt", resources::kPanTiltPanel, Tarvik, panels::panTiltRows(), {}, 2, kPanTiltNoRow},
};
// clang-format on

int fieldWidth(const Field &f) {
    // Counts the bytes a field adds to the frame, not the controls it reads: BitMask4 covers four
    // controls but falls under the default of one byte. A new encoding that is wider than a byte
    // needs its own case, or frameLength comes out too short.
    switch (f.enc) {
        case Enc::ByteNibbles:
        case Enc::WordBytes:
            return 2;
        case Enc::WordNibbles:
            return 4;
        // These two encodings carry their width in the field itself, Table in a and Fixed in b.
        case Enc::Table:
            return f.a;
        case Enc::Fixed:
            return f.b;
        default:
            return 1;
    }
}

int frameLength(const Row &r, int prefixLength) {
    // The first 1 is the address byte and the last 1 the closing FF. An inquiry without a
    // parameter has a prefix of 2 and a head of 1, so it counts 1 + 2 + 1 + 1 = 5 bytes.
    int n = 1 + prefixLength + r.headLength + 1;
    for (int i = 0; i < r.fieldCount; ++i)
        n += fieldWidth(r.fields[static_cast<size_t>(i)]);
    return n;
}

// Returns null for a number the panel does not have, so callers check before they use the result.
// The pointer leads into the panel's own list.
const ControlDesc *findControl(const PanelDesc &p, int id) {
    for (const ControlDesc &c : p.controls)
        if (c.id == id) return &c;
    return nullptr;
}

class PanelTables : public ::testing::TestWithParam<Table> {};

TEST_P(PanelTables, NoControlHasTwoRows) {
    // One set serves both loops, so a control with a row and an own frame fails just as one with
    // two rows does.
    std::set<int> seen;
    for (const Row &r : GetParam().rows)
        EXPECT_TRUE(seen.insert(r.control).second) << r.control;
    for (const OwnFrame &o : GetParam().own)
        EXPECT_TRUE(seen.insert(o.control).second) << o.control;
}

// The limit counts the address byte and the closing FF as well. Own frames have no field list to
// add up, so only the rows are measured.
TEST_P(PanelTables, FramesFitTheSixteenByteBuffer) {
    for (const Row &r : GetParam().rows)
        EXPECT_LE(frameLength(r, GetParam().prefixLength), 16) << r.control;
}

TEST_P(PanelTables, RowsNameControlsOfThePanelBoundToItsCallback) {
    const Table &t = GetParam();
    for (const Row &r : t.rows) {
        const ControlDesc *c = findControl(t.panel, r.control);
        // Stops the test here, because the next line reads through the pointer.
        ASSERT_NE(c, nullptr) << r.control;
        EXPECT_EQ(c->callback, t.callback) << c->name;
        for (int i = 0; i < r.fieldCount; ++i) {
            const Field &f = r.fields[static_cast<size_t>(i)];
            // Such a field names no other control, and the row's own control has already been
            // looked up above.
            if (f.control == panels::kSelf) continue;
            // A BitMask4 field names only the first of four controls with consecutive numbers, so
            // all four, from f.control to f.control + 3, must exist on the panel.
            int last = f.control + (f.enc == Enc::BitMask4 ? 3 : 0);
            for (int id = f.control; id <= last; ++id)
                EXPECT_NE(findControl(t.panel, id), nullptr) << id;
        }
    }
    for (const OwnFrame &o : t.own) {
        const ControlDesc *c = findControl(t.panel, o.control);
        ASSERT_NE(c, nullptr) << o.control;
        EXPECT_EQ(c->callback, t.callback) << c->name;
        // An own frame must state why it is not a row.
        EXPECT_TRUE(o.why && *o.why);
    }
}

// Every control bound to the panel's callback sends through a row or its own frame, or
// is listed here with the reason it sends nothing itself; no control is in two places.
TEST_P(PanelTables, EveryBoundControlHasARowOrAReason) {
    const Table &t = GetParam();
    for (const ControlDesc &c : t.panel.controls) {
        // Controls with another callback, or none, are outside this table.
        if (c.callback != t.callback) continue;
        // The comparison counts as 0 or 1, and the loops below add one for each further entry
        // found.
        int places = panels::findRow(t.rows, c.id) != nullptr;
        for (const OwnFrame &o : t.own)
            places += o.control == c.id;
        for (const NoRow &n : t.noRow)
            places += n.control == c.id;
        // A result of 0 means a control was bound and then forgotten; 2 or more means that it is
        // listed twice, for instance still under noRow after it was given a row.
        EXPECT_EQ(places, 1) << c.name;
    }
}

// findControl returns the first match, so a repeated number would hide the second control from the
// other tests.
TEST_P(PanelTables, NumbersNamesAndLabelsAreUnique) {
    std::set<int> ids;
    std::set<std::string> names, labels;
    for (const ControlDesc &c : GetParam().panel.controls) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_TRUE(labels.insert(c.label).second) << c.label;
        EXPECT_GE(c.id, 2) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelTables, ::testing::ValuesIn(kTables),
                         [](const auto &info) { return std::string(info.param.name); });

// The inquiry codes: each asked once, and a parameter only where the code takes one.
TEST(InquiryTable, CodesAreDistinctAndOnlyFourTakeAParameter) {
    std::set<uint8_t> codes, withParameter;
    for (const Row &r : panels::inquiryRows()) {
        // The code is read from head[0] alone, which holds only while the head is a single byte.
        ASSERT_EQ(r.headLength, 1);
        EXPECT_TRUE(codes.insert(r.head[0]).second) << int(r.head[0]);
        if (r.fieldCount) withParameter.insert(r.head[0]);
    }
    // The count and the set below are written out by hand, so adding or removing an inquiry means
    // changing them too.
    EXPECT_EQ(codes.size(), 69u);
    EXPECT_EQ(withParameter, (std::set<uint8_t>{0x1D, 0x23, 0x24, 0x7B}));
}

// Code 1C reads each row of flags as four consecutive controls.
TEST(OtherTable, Code1CFlagRowsAreFourConsecutiveToggles) {
    // Only the first control of each row is named and the others are reached by adding 1 to 3, so
    // renumbering the flags in the resource would make code 1C read the wrong controls.
    for (int first : {OTHER_1C_A1, OTHER_1C_B1})
        for (int i = 0; i < 4; ++i) {
            const ControlDesc *c = findControl(resources::kOtherPanel, first + i);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->kind, platform::CtrlKind::Toggle) << c->name;
        }
}

}  // namespace
