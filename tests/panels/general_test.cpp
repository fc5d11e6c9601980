// The general settings and privacy panels: what each control puts on the line.
#include "protocol/command_frame.h"
#include "resources/general_panel.h"
#include "tests/panels/frame_cases.h"

namespace {

using panel_cases::FrameCase;
using panel_cases::Set;

// Each FrameCase names a panel, the values to set first, the control to commit, the camera address
// and the bytes expected. The address shows in the first byte as 0x80 plus the address, so
// FreezeOnCamera3 expects 83.
class GeneralPanel : public panel_cases::PanelFixture,
                     public ::testing::WithParamInterface<FrameCase> {};

TEST_P(GeneralPanel, CommitPutsTheFrameOnTheLine) {
    expectFrames(GetParam());
}

// Gives every title character its own code, 0x30 upward, so a swapped, repeated or dropped
// character changes the expected bytes. The characters split ten to a frame: 30 to 39 in the
// first, 3A to 43 in the second.
std::vector<Set> titleCharacters(int line) {
    std::vector<Set> sets{{GENERAL_TITLE_LINE, line}};
    // This relies on the character controls having consecutive ids from GENERAL_TITLE_CHAR1 on.
    for (int i = 0; i < kTitleCharacters; ++i)
        sets.push_back({GENERAL_TITLE_CHAR1 + i, 0x30 + i});
    return sets;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, GeneralPanel, ::testing::Values(
    FrameCase{"FlipOn",          PANEL_GENERAL, {{GENERAL_FLIP, 1}},    GENERAL_FLIP,    1, "81 01 04 66 02 FF"},
    FrameCase{"FlipOff",         PANEL_GENERAL, {{GENERAL_FLIP, 0}},    GENERAL_FLIP,    1, "81 01 04 66 03 FF"},
    FrameCase{"MirrorOff",       PANEL_GENERAL, {{GENERAL_MIRROR, 0}},  GENERAL_MIRROR,  1, "81 01 04 61 03 FF"},
    FrameCase{"FreezeOnCamera3", PANEL_GENERAL, {{GENERAL_FREEZE, 1}},  GENERAL_FREEZE,  3, "83 01 04 62 02 FF"},
    FrameCase{"EffectSepia",     PANEL_GENERAL, {{GENERAL_EFFECT, 3}},  GENERAL_EFFECT,  1, "81 01 04 63 03 FF"},
    FrameCase{"MuteOn",          PANEL_GENERAL, {{GENERAL_MUTE, 1}},    GENERAL_MUTE,    1, "81 01 04 75 02 FF"},
    FrameCase{"MuteSwitchOver",  PANEL_GENERAL, {},                     GENERAL_MUTE_TOGGLE, 1, "81 01 04 75 10 FF"},
    FrameCase{"DisplayOff",      PANEL_GENERAL, {{GENERAL_DISPLAY, 0}}, GENERAL_DISPLAY, 1, "81 01 04 15 03 FF"},
    FrameCase{"DisplaySwitchOver", PANEL_GENERAL, {},                   GENERAL_DISPLAY_TOGGLE, 1, "81 01 04 15 10 FF"},
    FrameCase{"LensInitialise",  PANEL_GENERAL, {},                     GENERAL_LENS_INIT, 1, "81 01 04 19 01 FF"},
    FrameCase{"CameraId1234",    PANEL_GENERAL, {{GENERAL_CAMERA_ID, 0x1234}}, GENERAL_CAMERA_ID, 1,
              "81 01 04 22 01 02 03 04 FF"},
    FrameCase{"DataWriteWholeBytes", PANEL_GENERAL,
              {{GENERAL_DATA_FIRST, 0x0003}, {GENERAL_DATA_SECOND, 0x1234}}, GENERAL_DATA_WRITE, 1,
              "81 01 04 23 00 03 12 34 FF"},
    FrameCase{"DataWriteKeepsAnFFByte", PANEL_GENERAL,
              {{GENERAL_DATA_FIRST, 0x00FF}, {GENERAL_DATA_SECOND, 0xFF01}}, GENERAL_DATA_WRITE, 1,
              "81 01 04 23 00 FF FF 01 FF"},
    FrameCase{"ZoomAndFocusThirteenBytes", PANEL_GENERAL,
              {{GENERAL_ZOOM_POS, 0x4000}, {GENERAL_FOCUS_POS, 0x1000}}, GENERAL_ZOOMFOCUS_SET, 1,
              "81 01 04 47 04 00 00 00 01 00 00 00 FF"},
    FrameCase{"TitleCharactersTwoFramesBackToBack", PANEL_GENERAL, titleCharacters(2), GENERAL_TITLE_SET, 1,
              "81 01 04 73 22 30 31 32 33 34 35 36 37 38 39 FF "
              "81 01 04 73 32 3A 3B 3C 3D 3E 3F 40 41 42 43 FF"},
    FrameCase{"TitleAttributesLine1", PANEL_GENERAL,
              {{GENERAL_ATTR_LINE, 1}, {GENERAL_ATTR_POSITION, 5}, {GENERAL_ATTR_COLOUR, 2}, {GENERAL_ATTR_BLINK, 0}},
              GENERAL_ATTR_SET, 1, "81 01 04 73 11 00 05 02 00 00 00 00 00 00 00 FF"},
    FrameCase{"TitleAttributesBlinkingRedLine10", PANEL_GENERAL,
              {{GENERAL_ATTR_LINE, 10}, {GENERAL_ATTR_POSITION, 0x17}, {GENERAL_ATTR_COLOUR, 3}, {GENERAL_ATTR_BLINK, 1}},
              GENERAL_ATTR_SET, 2, "82 01 04 73 1A 00 17 03 01 00 00 00 00 00 00 FF"},
    FrameCase{"TitleDisplayOffLine3", PANEL_GENERAL, {{GENERAL_DISPLAY_LINE, 3}, {GENERAL_TITLE_DISPLAY, 0}},
              GENERAL_TITLE_DISPLAY, 1, "81 01 04 74 33 FF"},
    FrameCase{"TitleDisplayOnLine3", PANEL_GENERAL, {{GENERAL_DISPLAY_LINE, 3}, {GENERAL_TITLE_DISPLAY, 1}},
              GENERAL_TITLE_DISPLAY, 1, "81 01 04 74 23 FF"},
    FrameCase{"TitleClearLine3", PANEL_GENERAL, {{GENERAL_DISPLAY_LINE, 3}}, GENERAL_TITLE_CLEAR, 1,
              "81 01 04 74 13 FF"},
    FrameCase{"TitleClearLineAbove15Spills", PANEL_GENERAL, {{GENERAL_DISPLAY_LINE, 0x12}}, GENERAL_TITLE_CLEAR, 1,
              "81 01 04 74 22 FF"}),
    panel_cases::caseName);
// clang-format on

using TitleCharacters = panel_cases::PanelFixture;

// Both frames leave in one write, and the log still shows each frame as sent.
TEST_F(TitleCharacters, LogsEachFrameAsSent) {
    connect();
    // The values are set without a commit, so the one commit below is the only event that can
    // send.
    for (const Set &s : titleCharacters(4))
        SetCtrlVal(panel(PANEL_GENERAL), s.control, s.value);
    // The log is compared whole further down, so anything connecting wrote must be gone first.
    clearLog();
    commit(panel(PANEL_GENERAL), GENERAL_TITLE_SET);
    // Two frames of 16 bytes: five leading bytes, ten characters and the closing FF.
    EXPECT_EQ(sent(32).size(), 32u);
    std::string first = "81  01  04  73  24  30  31  32  33  34  35  36  37  38  39  FF  \n";
    std::string second = "81  01  04  73  34  3A  3B  3C  3D  3E  3F  40  41  42  43  FF  \n";
    // The title is expected before each frame, not once for the pair.
    EXPECT_EQ(log(), std::string(kSetCommandTitle) + "Send : " + first + kSetCommandTitle +
                         "Send : " + second);
}

// There is no connect() here, so the commit meets a closed port.
TEST_F(TitleCharacters, PortClosedSendsNeitherFrame) {
    expectGuardPopup(PANEL_GENERAL, GENERAL_TITLE_SET);
}

// A control together with the panel it sits on, since the guard is checked across two panels.
struct Guarded {
    int panelResource;
    int control;
};

// clang-format off
constexpr Guarded kGuarded[] = {
    {PANEL_GENERAL, GENERAL_FLIP},      {PANEL_GENERAL, GENERAL_CAMERA_ID},
    {PANEL_GENERAL, GENERAL_TITLE_SET}, {PANEL_GENERAL, GENERAL_ATTR_SET},
    {PANEL_GENERAL, GENERAL_TITLE_DISPLAY}, {PANEL_GENERAL, GENERAL_TITLE_CLEAR},
    {PANEL_PRIVACY, PRIVACY_MASK},      {PANEL_PRIVACY, PRIVACY_DISPLAY},
    {PANEL_PRIVACY, PRIVACY_SET},       {PANEL_PRIVACY, PRIVACY_CLEAR},
};
// clang-format on

using GeneralGuard = panel_cases::PanelFixture;

TEST_F(GeneralGuard, PortClosedShowsThePopupAndSendsNothing) {
    for (const Guarded &g : kGuarded) {
        SCOPED_TRACE(g.control);
        // Popups gather across commits, so one left by the previous control must not count for
        // this one.
        popups.clear();
        expectGuardPopup(g.panelResource, g.control);
    }
}

// The counterpart of the guard test: once the port is open the four privacy controls give no
// popup, but they put nothing on the line either.
TEST_F(GeneralGuard, PrivacyCommitWithThePortOpenSendsAndLogsNothing) {
    connect();
    clearLog();
    for (int control : {PRIVACY_MASK, PRIVACY_DISPLAY, PRIVACY_SET, PRIVACY_CLEAR})
        commit(panel(PANEL_PRIVACY), control);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

TEST_F(GeneralGuard, EventsOtherThanCommitSendNothing) {
    connect();
    clearLog();
    // Walks the ids as numbers, so it covers the controls only while they lie between these two. A
    // control numbered after GENERAL_DISPLAY_LINE needs the bound moved.
    for (int control = GENERAL_FLIP; control <= GENERAL_DISPLAY_LINE; ++control)
        for (int event : panel_cases::kOtherEvents)
            deliver(PANEL_GENERAL, control, event);
    for (int control = PRIVACY_MASK; control <= PRIVACY_CLEAR; ++control)
        deliver(PANEL_PRIVACY, control, EVENT_RIGHT_CLICK);
    // Checked once after both loops, so a failure here does not tell which control or event sent
    // something.
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

}  // namespace
