/*
 * Checks the zoom panel's frames, and the state its controls take from the digital zoom mode and
 * the machine type. A case table run by the shared row suite covers the encodings, and a second
 * pair of tables lists what each item of the two ratio rings sends. The fixture tests cover what a
 * single row can't show: dimming that follows the mode only when the commit went through, the
 * camera number in the header, and the position limit set from the menu. Tests that expect a frame
 * open the port before they commit.
 */
#include "app/quelvane.h"
#include "panels/zoom.h"
#include "platform/ui.h"
#include "resources/zoom_panel.h"
#include "tests/panels/panel_rows.h"

namespace {

using support::PanelRows;
using support::RowCase;

// The speed cases show that the speed is added to a base byte and the sum cut to 8 bits: 0x20 + 5
// gives 25, 0x30 + 7 gives 37, and 0x20 + 0xE5 = 0x105 leaves 05. Positions go out as four nibbles
// of the low 16 bits, so 0x1ABCD becomes 0A 0B 0C 0D.
constexpr int Z = PANEL_ZOOM;

// clang-format off
const std::vector<RowCase> kZoomCases = {
    {"Position4000",             Z, {{ZOOM_POSITION, 0x4000}},  ZOOM_POSITION,            "81 01 04 47 04 00 00 00 FF"},
    {"Position1234",             Z, {{ZOOM_POSITION, 0x1234}},  ZOOM_POSITION,            "81 01 04 47 01 02 03 04 FF"},
    {"PositionKeepsLow16Bits",   Z, {{ZOOM_POSITION, 0x1ABCD}}, ZOOM_POSITION,            "81 01 04 47 0A 0B 0C 0D FF"},
    {"RatioItem1",               Z, {{ZOOM_RATIO, 1}},          ZOOM_RATIO,               "81 01 04 47 00 00 00 00 FF"},
    {"RatioItem2",               Z, {{ZOOM_RATIO, 2}},          ZOOM_RATIO,               "81 01 04 47 01 08 05 01 FF"},
    {"RatioItem11",              Z, {{ZOOM_RATIO, 11}},         ZOOM_RATIO,               "81 01 04 47 03 0A 01 02 FF"},
    {"RatioItem20",              Z, {{ZOOM_RATIO, 20}},         ZOOM_RATIO,               "81 01 04 47 04 00 00 00 FF"},
    {"Stop",                     Z, {},                         ZOOM_STOP,                "81 01 04 07 00 FF"},
    {"Tele",                     Z, {},                         ZOOM_TELE,                "81 01 04 07 02 FF"},
    {"Wide",                     Z, {},                         ZOOM_WIDE,                "81 01 04 07 03 FF"},
    {"TeleVariableSpeed5",       Z, {{ZOOM_SPEED, 5}},          ZOOM_TELE_VARIABLE,       "81 01 04 07 25 FF"},
    {"WideVariableSpeed5",       Z, {{ZOOM_SPEED, 5}},          ZOOM_WIDE_VARIABLE,       "81 01 04 07 35 FF"},
    {"TeleVariableSpeed0",       Z, {{ZOOM_SPEED, 0}},          ZOOM_TELE_VARIABLE,       "81 01 04 07 20 FF"},
    {"WideVariableSpeed7",       Z, {{ZOOM_SPEED, 7}},          ZOOM_WIDE_VARIABLE,       "81 01 04 07 37 FF"},
    {"SpeedSumKeeps8Bits",       Z, {{ZOOM_SPEED, 0xE5}},       ZOOM_TELE_VARIABLE,       "81 01 04 07 05 FF"},
    {"DigitalZoomOn",            Z, {{ZOOM_DZOOM, 1}},          ZOOM_DZOOM,               "81 01 04 06 02 FF"},
    {"DigitalZoomOff",           Z, {{ZOOM_DZOOM, 0}},          ZOOM_DZOOM,               "81 01 04 06 03 FF"},
    {"ModeSeparate",             Z, {{ZOOM_DZOOM_MODE, 1}},     ZOOM_DZOOM_MODE,          "81 01 04 36 01 FF"},
    {"ModeCombine",              Z, {{ZOOM_DZOOM_MODE, 0}},     ZOOM_DZOOM_MODE,          "81 01 04 36 00 FF"},
    {"DigitalRatioItem1",        Z, {{ZOOM_DZOOM_RATIO, 1}},    ZOOM_DZOOM_RATIO,         "81 01 04 46 00 00 00 00 FF"},
    {"DigitalRatioItem2",        Z, {{ZOOM_DZOOM_RATIO, 2}},    ZOOM_DZOOM_RATIO,         "81 01 04 46 00 00 08 00 FF"},
    {"DigitalRatioItem7",        Z, {{ZOOM_DZOOM_RATIO, 7}},    ZOOM_DZOOM_RATIO,         "81 01 04 46 00 00 0D 0B FF"},
    {"DigitalRatioItem12",       Z, {{ZOOM_DZOOM_RATIO, 12}},   ZOOM_DZOOM_RATIO,         "81 01 04 46 00 00 0E 0B FF"},
    {"DigitalX1Max",             Z, {},                         ZOOM_DZOOM_X1MAX,         "81 01 04 06 10 FF"},
    {"DigitalStop",              Z, {},                         ZOOM_DZOOM_STOP,          "81 01 04 06 00 FF"},
    {"DigitalTeleVariable2",     Z, {{ZOOM_DZOOM_SPEED, 2}},    ZOOM_DZOOM_TELE_VARIABLE, "81 01 04 06 22 FF"},
    {"DigitalWideVariable7",     Z, {{ZOOM_DZOOM_SPEED, 7}},    ZOOM_DZOOM_WIDE_VARIABLE, "81 01 04 06 37 FF"},
    {"DigitalSpeedNotZoomSpeed", Z, {{ZOOM_SPEED, 1}, {ZOOM_DZOOM_SPEED, 6}}, ZOOM_DZOOM_TELE_VARIABLE, "81 01 04 06 26 FF"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ZoomPanel, PanelRows, ::testing::ValuesIn(kZoomCases), support::rowCaseName);

// A new row in the panel's table needs a case above.
TEST(ZoomPanelCases, CoverEveryRow) { support::expectEveryRowCovered(panels::zoomRows(), kZoomCases); }

// The controls that are usable in separate mode only; a control that joins or leaves this group
// must be changed here as well.
constexpr int kSeparateModeControls[] = {ZOOM_DZOOM_TELE_VARIABLE, ZOOM_DZOOM_WIDE_VARIABLE,
                                         ZOOM_DZOOM_X1MAX, ZOOM_DZOOM_SPEED, ZOOM_DZOOM_RATIO};
// Stop and the on/off switch must stay usable in combined mode, where the group above is dimmed.
constexpr int kNeverDimmed[] = {ZOOM_DZOOM_STOP, ZOOM_DZOOM};

class ZoomPanel : public support::AppFixture {
protected:
    // Goes on after a mismatch, so one run reports each wrong control; the text in "when" tells
    // apart the several calls within one test.
    void expectDimmed(std::span<const int> controls, int expected, const char *when) {
        for (int c : controls) EXPECT_EQ(support::attributeOf(panel(PANEL_ZOOM), c, ATTR_DIMMED), expected) << "control " << c << ", " << when;
    }
};

TEST_F(ZoomPanel, SeparateModeUndimsTheDigitalZoomDriveAndCombineDimsIt) {
    int zoom = panel(PANEL_ZOOM);
    // The starting point: dimmed as loaded, so the 0 expected after the switch to separate can
    // only come from that commit.
    expectDimmed(kSeparateModeControls, 1, "as loaded");
    connect();
    operate(zoom, ZOOM_DZOOM_MODE, 1);
    EXPECT_EQ(support::hexOf(sent(6)), "81 01 04 36 01 FF");
    expectDimmed(kSeparateModeControls, 0, "separate");
    operate(zoom, ZOOM_DZOOM_MODE, 0);
    EXPECT_EQ(support::hexOf(sent(6)), "81 01 04 36 00 FF");
    expectDimmed(kSeparateModeControls, 1, "combined");
    // Guards against dimming too much along with the group.
    expectDimmed(kNeverDimmed, 0, "combined");
}

// Goes to separate mode with the port open first. As loaded the group is dimmed already, so a
// refused switch to combined would look the same as one that took effect.
TEST_F(ZoomPanel, ModeSwitchWithThePortClosedLeavesTheDimmingAlone) {
    int zoom = panel(PANEL_ZOOM);
    connect();
    operate(zoom, ZOOM_DZOOM_MODE, 1);
    // An assertion, because the rest means nothing unless separate mode was really reached.
    ASSERT_EQ(support::hexOf(sent(6)), "81 01 04 36 01 FF");
    disconnect();
    operate(zoom, ZOOM_DZOOM_MODE, 0);
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}));
    expectDimmed(kSeparateModeControls, 0, "after the refused commit");
}

// The header byte is 0x80 plus the device number: 3 gives 83, where the table's cases expect 81.
TEST_F(ZoomPanel, FramesGoToTheSelectedCamera) {
    connect();
    SetCtrlVal(mainPanel, MAIN_DEVICE, 3);
    commit(panel(PANEL_ZOOM), ZOOM_TELE);
    EXPECT_EQ(support::hexOf(sent(6)), "83 01 04 07 02 FF");
}

TEST_F(ZoomPanel, MachineTypeSetsTheZoomPositionMaximum) {
    struct Case {
        int item;
        int maximum;
    };
    // The larger limit comes first, so TYPE1 has to bring 0x7AC0 back down to 0x4000 and can't
    // pass on a value left from loading.
    for (Case c : {Case{MENUBAR_MACHINE_TYPE2, 0x7AC0}, Case{MENUBAR_MACHINE_TYPE1, 0x4000}}) {
        SetMachine(GetPanelMenuBar(mainPanel), c.item, nullptr, mainPanel);
        // Zero matches neither maximum, so a read that leaves it unset fails.
        int maximum = 0;
        GetCtrlAttribute(panel(PANEL_ZOOM), ZOOM_POSITION, ATTR_MAX_VALUE, maximum);
        EXPECT_EQ(maximum, c.maximum) << "menu item " << c.item;
    }
}

}  // namespace

// clang-format off
// The positions the ratio rings send, item 1 first: ×1 .. ×20 and the digital ×1 .. ×12.
constexpr const char *kRatioPositions[] = {
    "00 00 00 00", "01 08 05 01", "02 02 0B 0E", "02 08 0F 06", "02 0D 04 05",
    "03 00 08 06", "03 03 02 00", "03 05 04 09", "03 07 01 0E", "03 08 0B 03",
    "03 0A 01 02", "03 0B 04 02", "03 0C 04 07", "03 0D 02 05", "03 0D 0D 0F",
    "03 0E 07 0B", "03 0E 0F 0B", "03 0F 06 04", "03 0F 0B 0A", "04 00 00 00",
};
// Only the last two nibbles, since the test puts 00 00 in front of them. Item 7 is the seventh
// entry, 0D 0B, and goes out as 00 00 0D 0B.
constexpr const char *kDigitalRatioPositions[] = {
    "00 00", "08 00", "0A 0A", "0C 00", "0C 0C", "0D 05", "0D 0B", "0E 00", "0E 03", "0E 06", "0E 08", "0E 0B",
};
// clang-format on

TEST_F(ZoomPanel, EveryRatioRingItemSendsItsPosition) {
    int zoom = panel(PANEL_ZOOM);
    connect();
    // Raised before use, so the first entry goes with item 1. The order of the table is therefore
    // the order of the ring.
    int item = 0;
    for (const char *position : kRatioPositions) {
        SetCtrlVal(zoom, ZOOM_RATIO, ++item);
        commit(zoom, ZOOM_RATIO);
        // Nine bytes: four of header and command, four position nibbles and the terminator. Item
        // 11 gives 81 01 04 47 03 0A 01 02 FF.
        EXPECT_EQ(support::hexOf(sent(9)), std::string("81 01 04 47 ") + position + " FF")
            << "item " << item;
    }
    // The second ring counts from item 1 again.
    item = 0;
    for (const char *position : kDigitalRatioPositions) {
        SetCtrlVal(zoom, ZOOM_DZOOM_RATIO, ++item);
        commit(zoom, ZOOM_DZOOM_RATIO);
        EXPECT_EQ(support::hexOf(sent(9)), std::string("81 01 04 46 00 00 ") + position + " FF")
            << "item " << item;
    }
    // Nothing may follow the last frame; a commit that sent twice would leave bytes here.
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
}
