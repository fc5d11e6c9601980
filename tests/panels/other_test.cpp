// The other settings panel: memories, register and memory-save writes, codes 1B to 1D.
#include <algorithm>

#include "resources/other_panel.h"
#include "resources/panels.h"
#include "tests/panels/frame_cases.h"

namespace {

using panel_cases::FrameCase;

// Each case names its settings, the control to commit, the camera address and the whole expected
// frame. The address shows in the first byte: camera 4 gives 84.
class OtherPanel : public panel_cases::PanelFixture,
                   public ::testing::WithParamInterface<FrameCase> {};

TEST_P(OtherPanel, CommitPutsTheFrameOnTheLine) {
    expectFrames(GetParam());
}

// With this selector the memory byte is the number plus hex 70, cut to 8 bits: 5 goes out as 75,
// while 95 makes 105 and goes out as 05.
constexpr int kPlus70 = 0;  // any selector value but 1

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, OtherPanel, ::testing::Values(
    FrameCase{"RecallAsEntered",  PANEL_OTHER, {{OTHER_MEM_RANGE, kMemoryAsEntered}, {OTHER_MEM_NUMBER, 5}}, OTHER_MEM_RECALL, 1, "81 01 04 3F 02 05 FF"},
    FrameCase{"RecallPlus70",     PANEL_OTHER, {{OTHER_MEM_RANGE, kPlus70}, {OTHER_MEM_NUMBER, 5}},          OTHER_MEM_RECALL, 1, "81 01 04 3F 02 75 FF"},
    FrameCase{"SetPlus70WrapsTo8Bits", PANEL_OTHER, {{OTHER_MEM_RANGE, kPlus70}, {OTHER_MEM_NUMBER, 0x95}},  OTHER_MEM_SET,    1, "81 01 04 3F 01 05 FF"},
    FrameCase{"ResetAsEnteredCamera4", PANEL_OTHER, {{OTHER_MEM_RANGE, kMemoryAsEntered}, {OTHER_MEM_NUMBER, 3}}, OTHER_MEM_RESET, 4, "84 01 04 3F 00 03 FF"},
    FrameCase{"RegisterWrite",    PANEL_OTHER, {{OTHER_NUMBER, 0x5F}, {OTHER_VALUE, 0xA3}},   OTHER_REG_WRITE,     1, "81 01 04 24 5F 0A 03 FF"},
    FrameCase{"RegisterWriteLowByteOfValue", PANEL_OTHER, {{OTHER_NUMBER, 0x10}, {OTHER_VALUE, 0x12A3}}, OTHER_REG_WRITE, 1, "81 01 04 24 10 0A 03 FF"},
    FrameCase{"MemorySaveWrite",  PANEL_OTHER, {{OTHER_NUMBER, 2}, {OTHER_VALUE, 0x1234}},    OTHER_MEMSAVE_WRITE, 1, "81 01 04 23 02 01 02 03 04 FF"},
    FrameCase{"Code1BOn",         PANEL_OTHER, {{OTHER_1B, 1}}, OTHER_1B, 1, "81 01 04 1B 02 FF"},
    FrameCase{"Code1BOff",        PANEL_OTHER, {{OTHER_1B, 0}}, OTHER_1B, 1, "81 01 04 1B 03 FF"},
    FrameCase{"Code1CBitMasks",   PANEL_OTHER,
              {{OTHER_1C_A1, 1}, {OTHER_1C_A2, 0}, {OTHER_1C_A3, 1}, {OTHER_1C_A4, 0},
               {OTHER_1C_B1, 0}, {OTHER_1C_B2, 0}, {OTHER_1C_B3, 0}, {OTHER_1C_B4, 0},
               {OTHER_1C_FIRST, 0x12}, {OTHER_1C_SECOND, 0x34}},
              OTHER_1C_SET, 1, "81 01 04 1C 05 00 01 02 03 04 FF"},
    FrameCase{"Code1CSecondRowAllSet", PANEL_OTHER,
              {{OTHER_1C_A4, 1}, {OTHER_1C_B1, 1}, {OTHER_1C_B2, 1}, {OTHER_1C_B3, 1}, {OTHER_1C_B4, 1},
               {OTHER_1C_FIRST, 0xF0}, {OTHER_1C_SECOND, 0x0F}},
              OTHER_1C_SET, 1, "81 01 04 1C 08 0F 0F 00 00 0F FF"},
    FrameCase{"Code1DWholeBytes", PANEL_OTHER,
              {{OTHER_1D_V1, 1}, {OTHER_1D_V2, 2}, {OTHER_1D_V3, 3}, {OTHER_1D_V4, 4}, {OTHER_1D_V5, 5}},
              OTHER_1D_SET, 1, "81 01 04 1D 01 02 03 04 05 FF"}),
    panel_cases::caseName);
// clang-format on

using OtherGuard = panel_cases::PanelFixture;

// The port is never opened here. The list takes buttons from different groups of the panel, so the
// guard is checked for the memory recall, the register write and codes 1B to 1D.
TEST_F(OtherGuard, PortClosedShowsThePopupAndSendsNothing) {
    for (int control : {OTHER_MEM_RECALL, OTHER_REG_WRITE, OTHER_1B, OTHER_1C_SET, OTHER_1D_SET}) {
        // Without this, the popup of the control before would still be in the list when the next
        // control is checked.
        popups.clear();
        expectGuardPopup(PANEL_OTHER, control);
    }
}

TEST_F(OtherGuard, EventsOtherThanCommitSendNothing) {
    connect();
    clearLog();
    // The loop counts through ids, so it relies on the controls from OTHER_MEM_RESET to
    // OTHER_1D_V5 being numbered without a break.
    for (int control = OTHER_MEM_RESET; control <= OTHER_1D_V5; ++control)
        for (int event : panel_cases::kOtherEvents)
            deliver(PANEL_OTHER, control, event);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

// The port is open, so the silence comes from the controls themselves and not from the closed-port
// guard.
TEST_F(OtherGuard, ValueControlsAloneSendNothing) {
    connect();
    for (int control : {OTHER_MEM_NUMBER, OTHER_MEM_RANGE, OTHER_NUMBER, OTHER_VALUE, OTHER_1C_A1,
                        OTHER_1C_B4, OTHER_1C_FIRST, OTHER_1D_V1})
        commit(panel(PANEL_OTHER), control);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
}

// Code 1C reads each row of flags as four consecutive controls.
TEST(OtherTable, Code1CFlagRowsAreFourConsecutiveToggles) {
    // A row becomes one byte with its first toggle at bit 0: the cases above expect 05 for A1 and
    // A3, 08 for A4, and 0F for a full B row. A control inserted between two toggles would shift
    // the bits after it.
    for (int first : {OTHER_1C_A1, OTHER_1C_B1})
        for (int id = first; id < first + 4; ++id) {
            auto controls = resources::kOtherPanel.controls;
            auto c = std::find_if(controls.begin(), controls.end(),
                                  [id](const platform::ControlDesc &d) { return d.id == id; });
            // This must be an ASSERT: it leaves the test when the id is missing, so the end
            // iterator is not dereferenced below.
            ASSERT_NE(c, controls.end()) << id;
            EXPECT_EQ(c->kind, platform::CtrlKind::Toggle) << c->name;
        }
}

}  // namespace
