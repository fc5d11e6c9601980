// The machine-type menu: ranges of the position controls and the check marks.
#include "resources/chip_panel.h"
#include "resources/general_panel.h"
#include "resources/other_panel.h"
#include "tests/panels/frame_cases.h"

namespace {

// One property of one control, with the value expected under each machine type. Rows where both
// are equal check that the setting is the same for either type.
struct Expect {
    int panelResource;
    int control;
    int attribute;  // ATTR_MAX_VALUE, ATTR_MIN_VALUE, or 0 for the value
    int type1;
    int type2;
};

// clang-format off
constexpr Expect kExpected[] = {
    {PANEL_GENERAL, GENERAL_ZOOM_POS,  ATTR_MAX_VALUE, 0x7AC0, 0xFFFF},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, ATTR_MAX_VALUE, 0xD000, 0xD000},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, ATTR_MIN_VALUE, 0x1000, 0x1000},
    {PANEL_GENERAL, GENERAL_FOCUS_POS, 0,              0x1000, 0x1000},
    {PANEL_CHIP,    CHIP_GAMMA,        ATTR_MAX_VALUE, 4,      5},
    {PANEL_OTHER,   OTHER_MEM_NUMBER,  ATTR_MAX_VALUE, 5,      99},
};
// clang-format on

class MachineType : public panel_cases::PanelFixture, public ::testing::WithParamInterface<int> {};

// Starts at -1, which no row expects, so a failed read cannot pass.
int read(int panel, const Expect &e) {
    int v = -1;
    if (e.attribute == 0)
        GetCtrlVal(panel, e.control, v);
    else
        GetCtrlAttribute(panel, e.control, e.attribute, v);
    return v;
}

TEST_P(MachineType, SetsTheRangesAndTheCheckMarks) {
    int type = GetParam();
    int other = type == 1 ? MENUBAR_MACHINE_TYPE2 : MENUBAR_MACHINE_TYPE1;
    int menuBar = GetPanelMenuBar(mainPanel);
    // Start from the other type with the focus position moved away from its reset value.
    SetMachine(menuBar, other, nullptr, mainPanel);
    // 0x8000 lies inside the allowed range of 0x1000 to 0xD000, so limiting the value to the range
    // would leave it alone. Only a real reset brings back the expected 0x1000.
    SetCtrlVal(panel(PANEL_GENERAL), GENERAL_FOCUS_POS, 0x8000);
    SetMachine(menuBar, type == 1 ? MENUBAR_MACHINE_TYPE1 : MENUBAR_MACHINE_TYPE2, nullptr,
               mainPanel);
    for (const Expect &e : kExpected) {
        SCOPED_TRACE(e.control);
        EXPECT_EQ(read(panel(e.panelResource), e), type == 1 ? e.type1 : e.type2);
    }
    // Both marks are read, because choosing one type must also clear the mark of the other.
    int checked1 = -1, checked2 = -1;
    GetMenuBarAttribute(menuBar, MENUBAR_MACHINE_TYPE1, ATTR_CHECKED, checked1);
    GetMenuBarAttribute(menuBar, MENUBAR_MACHINE_TYPE2, ATTR_CHECKED, checked2);
    EXPECT_EQ(checked1, type == 1);
    EXPECT_EQ(checked2, type == 2);
}

INSTANTIATE_TEST_SUITE_P(Types, MachineType, ::testing::Values(1, 2),
                         [](const auto &info) { return "Type" + std::to_string(info.param); });

using MachineMenu = panel_cases::PanelFixture;

TEST_F(MachineMenu, AnotherMenuItemChangesNothing) {
    int menuBar = GetPanelMenuBar(mainPanel);
    // Type 2 is chosen first because the panels start as type 1: if the other item set type 1, the
    // values would visibly change.
    SetMachine(menuBar, MENUBAR_MACHINE_TYPE2, nullptr, mainPanel);
    SetMachine(menuBar, MENUBAR_QUIT, nullptr, mainPanel);
    for (const Expect &e : kExpected)
        EXPECT_EQ(read(panel(e.panelResource), e), e.type2);
}

// SetMachine is not called here, so the values come from the panels as loaded and must agree with
// what choosing type 1 sets.
TEST_F(MachineMenu, TheResourceStartsAsMachineType1) {
    for (const Expect &e : kExpected)
        EXPECT_EQ(read(panel(e.panelResource), e), e.type1);
}

}  // namespace
