// The pan-tilt panel: drive, home and reset frames.
#include "resources/chip_panel.h"
#include "tests/panels/frame_cases.h"

namespace {

using panel_cases::FrameCase;

class PanTiltPanel : public panel_cases::PanelFixture,
                     public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PanTiltPanel, CommitPutsTheFrameOnTheLine) {
    expectFrames(GetParam());
}

// The two speeds differ, so a frame with pan and tilt swapped would fail. In the drive cases the
// byte after the speeds is 01 for left, 02 for right and 03 for neither; the next is 01 for up, 02
// for down and 03 for neither. UpLeft thus ends in 01 01 and Stop in 03 03.
const std::vector<panel_cases::Set> kSpeeds = {{PT_PAN_SPEED, 0x0C}, {PT_TILT_SPEED, 0x0A}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, PanTiltPanel, ::testing::Values(
    FrameCase{"UpLeft",    PANEL_PANTILT, kSpeeds, PT_UPLEFT,    2, "82 01 06 01 0C 0A 01 01 FF"},
    FrameCase{"Up",        PANEL_PANTILT, kSpeeds, PT_UP,        2, "82 01 06 01 0C 0A 03 01 FF"},
    FrameCase{"UpRight",   PANEL_PANTILT, kSpeeds, PT_UPRIGHT,   2, "82 01 06 01 0C 0A 02 01 FF"},
    FrameCase{"Left",      PANEL_PANTILT, kSpeeds, PT_LEFT,      2, "82 01 06 01 0C 0A 01 03 FF"},
    FrameCase{"Stop",      PANEL_PANTILT, kSpeeds, PT_STOP,      2, "82 01 06 01 0C 0A 03 03 FF"},
    FrameCase{"Right",     PANEL_PANTILT, kSpeeds, PT_RIGHT,     2, "82 01 06 01 0C 0A 02 03 FF"},
    FrameCase{"DownLeft",  PANEL_PANTILT, kSpeeds, PT_DOWNLEFT,  2, "82 01 06 01 0C 0A 01 02 FF"},
    FrameCase{"Down",      PANEL_PANTILT, kSpeeds, PT_DOWN,      2, "82 01 06 01 0C 0A 03 02 FF"},
    FrameCase{"DownRight", PANEL_PANTILT, kSpeeds, PT_DOWNRIGHT, 2, "82 01 06 01 0C 0A 02 02 FF"},
    FrameCase{"SpeedsKeepLowByte", PANEL_PANTILT, {{PT_PAN_SPEED, 0x118}, {PT_TILT_SPEED, 0x14}}, PT_RIGHT, 1,
              "81 01 06 01 18 14 02 03 FF"},
    FrameCase{"Home",      PANEL_PANTILT, {}, PT_HOME,  2, "82 01 06 04 FF"},
    FrameCase{"Reset",     PANEL_PANTILT, {}, PT_RESET, 1, "81 01 06 05 FF"}),
    panel_cases::caseName);
// clang-format on

using PanTiltGuard = panel_cases::PanelFixture;

TEST_F(PanTiltGuard, PortClosedShowsThePopupAndSendsNothing) {
    // With the port never opened, a direction, stop, home and reset must all meet the same guard.
    for (int control : {PT_UPLEFT, PT_STOP, PT_HOME, PT_RESET}) {
        // Emptied for each control, so a popup left by the one before cannot count for it.
        popups.clear();
        expectGuardPopup(PANEL_PANTILT, control);
    }
}

TEST_F(PanTiltGuard, EventsOtherThanCommitAndSpeedsAloneSendNothing) {
    connect();
    clearLog();
    // Relies on the ids from PT_UPLEFT to PT_TILT_SPEED having no gap.
    for (int control = PT_UPLEFT; control <= PT_TILT_SPEED; ++control)
        for (int event : panel_cases::kOtherEvents)
            deliver(PANEL_PANTILT, control, event);
    // Here the event is a real commit and the port is open, so the speeds stay silent because they
    // are values for the drive buttons to read.
    commit(panel(PANEL_PANTILT), PT_PAN_SPEED);
    commit(panel(PANEL_PANTILT), PT_TILT_SPEED);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
}

}  // namespace
