// The chip-register panel and the direct gamma, colour and test frames.
#include "protocol/command_frame.h"
#include "resources/chip_panel.h"
#include "tests/panels/frame_cases.h"

namespace {

using panel_cases::FrameCase;

class ChipPanel : public panel_cases::PanelFixture,
                  public ::testing::WithParamInterface<FrameCase> {};

// The case sets its controls, commits one and compares the whole line, from the address byte to
// FF. The test value is split in decimal: 1234 gives 12 hundreds and 34 left over, sent as 0C 22,
// and 99 gives 00 63. The hundreds keep only their low byte: 25799 gives 257 and 99, sent as 01
// 63, just as code 0x1FF goes out as FF.
TEST_P(ChipPanel, CommitPutsTheFrameOnTheLine) {
    expectFrames(GetParam());
}

// Shared by the commit case and the right-click test, which must give the same frame. The command
// byte goes out whole as AB, the register number as four nibbles, 0x0562 to 00 05 06 02, and the
// value as two, 0x3C to 03 0C.
const std::vector<panel_cases::Set> kRegisterWrite = {
    {CHIP_CMD_BYTE, 0xAB}, {CHIP_REG_NUMBER, 0x0562}, {CHIP_REG_VALUE, 0x3C}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, ChipPanel, ::testing::Values(
    FrameCase{"ChipCommand01", PANEL_CHIP, {}, CHIP_CMD01, 1, "81 99 CC 01 FF"},
    FrameCase{"ChipCommand08", PANEL_CHIP, {}, CHIP_CMD08, 1, "81 99 CC 08 FF"},
    FrameCase{"ChipCommand10Camera5", PANEL_CHIP, {}, CHIP_CMD10, 5, "85 99 CC 10 FF"},
    FrameCase{"RegisterWrite", PANEL_CHIP, kRegisterWrite, CHIP_REG_VALUE, 1, "81 99 AB 00 05 06 02 03 0C FF"},
    FrameCase{"GammaTwo",      PANEL_CHIP, {{CHIP_GAMMA, 2}}, CHIP_GAMMA, 1, "81 01 04 5B 02 FF"},
    FrameCase{"ColourGainFour", PANEL_CHIP, {{CHIP_COLOR_GAIN, 4}}, CHIP_COLOR_GAIN, 1, "81 01 04 49 00 00 00 04 FF"},
    FrameCase{"ColourHueNine", PANEL_CHIP, {{CHIP_COLOR_HUE, 9}}, CHIP_COLOR_HUE, 2, "82 01 04 4F 00 00 00 09 FF"},
    FrameCase{"Test1234",      PANEL_CHIP, {{CHIP_TEST_CODE, 3}, {CHIP_TEST_VALUE, 1234}}, CHIP_TEST_SEND, 1, "81 01 05 04 03 0C 22 FF"},
    FrameCase{"Test99",        PANEL_CHIP, {{CHIP_TEST_CODE, 3}, {CHIP_TEST_VALUE, 99}},   CHIP_TEST_SEND, 1, "81 01 05 04 03 00 63 FF"},
    FrameCase{"Test100",       PANEL_CHIP, {{CHIP_TEST_CODE, 3}, {CHIP_TEST_VALUE, 100}},  CHIP_TEST_SEND, 1, "81 01 05 04 03 01 00 FF"},
    FrameCase{"TestHundredsKeepLowByte", PANEL_CHIP, {{CHIP_TEST_CODE, 0x1FF}, {CHIP_TEST_VALUE, 25799}}, CHIP_TEST_SEND, 1,
              "81 01 05 04 FF 01 63 FF"}),
    panel_cases::caseName);
// clang-format on

using ChipRightClick = panel_cases::PanelFixture;

TEST_F(ChipRightClick, OnTheRegisterValueSendsTheRegisterWrite) {
    connect();
    for (const panel_cases::Set &s : kRegisterWrite)
        SetCtrlVal(panel(PANEL_CHIP), s.control, s.value);
    rightClick(panel(PANEL_CHIP), CHIP_REG_VALUE);
    EXPECT_EQ(support::hexOf(sent(10)), "81 99 AB 00 05 06 02 03 0C FF");
    // The ten bytes of the frame have been read by now, so anything still arriving would be a
    // second frame.
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
}

// CHIP_REG_VALUE is left out because a right click on it sends the register write.
constexpr int kNotRegisterValue[] = {CHIP_CMD01, CHIP_CMD10, CHIP_CMD_BYTE, CHIP_REG_NUMBER};

TEST_F(ChipRightClick, OnAnotherControlWithThePortOpenSendsNothing) {
    connect();
    clearLog();
    for (int control : kNotRegisterValue)
        rightClick(panel(PANEL_CHIP), control);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

TEST_F(ChipRightClick, OnAnyControlWithThePortClosedShowsThePopup) {
    for (int control : {CHIP_CMD01, CHIP_CMD10, CHIP_CMD_BYTE, CHIP_REG_NUMBER, CHIP_REG_VALUE}) {
        SCOPED_TRACE(control);
        // Each pass expects exactly one popup, so those of the pass before must go first.
        popups.clear();
        rightClick(panel(PANEL_CHIP), control);
        EXPECT_EQ(popups,
                  (std::vector<support::Popup>{{kPortNotConnectTitle, kPortNotConnectText}}));
    }
    EXPECT_EQ(log(), "");
}

TEST_F(ChipRightClick, CommitWithThePortClosedShowsThePopupAndSendsNothing) {
    for (int control : {CHIP_CMD08, CHIP_REG_VALUE}) {
        // expectGuardPopup clears the log but not the popups, and it compares the whole list.
        popups.clear();
        expectGuardPopup(PANEL_CHIP, control);
    }
}

TEST_F(ChipRightClick, OtherEventsSendNothing) {
    connect();
    clearLog();
    // Walks the control numbers, so a control is covered only if its number lies between
    // CHIP_CMD01 and CHIP_TEST_SEND.
    for (int control = CHIP_CMD01; control <= CHIP_TEST_SEND; ++control)
        for (int event : {0, 2, 3, EVENT_TIMER_TICK})
            deliver(PANEL_CHIP, control, event);
    // Right clicks start at CHIP_GAMMA because on the command and register controls they do have
    // an effect: the register write, or the popup while the port is closed.
    for (int control = CHIP_GAMMA; control <= CHIP_TEST_SEND; ++control)
        deliver(PANEL_CHIP, control, EVENT_RIGHT_CLICK);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
}

// The direct frames look at no port: with it closed the write fails, the log shows the
// transmit error and then the frame, and no popup appears.
struct ClosedCase {
    const char *name;
    int control;
    int value;
    // The frame as the log prints it, with two spaces after each byte, the last one included.
    const char *trace;
};

class DirectFrameClosed : public panel_cases::PanelFixture,
                          public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(DirectFrameClosed, LogsTheTransmitErrorThenTheFrame) {
    const ClosedCase &c = GetParam();
    SetCtrlVal(panel(PANEL_CHIP), CHIP_TEST_CODE, 3);
    // The test send button takes its number from CHIP_TEST_VALUE; the other controls carry the
    // value themselves.
    SetCtrlVal(panel(PANEL_CHIP), c.control == CHIP_TEST_SEND ? CHIP_TEST_VALUE : c.control,
               c.value);
    clearLog();
    commit(panel(PANEL_CHIP), c.control);
    EXPECT_EQ(log(), std::string(kTransmitError) + kSetCommandTitle + "Send : " + c.trace + "\n");
    EXPECT_TRUE(popups.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Callbacks, DirectFrameClosed, ::testing::Values(
    ClosedCase{"Gamma",      CHIP_GAMMA,      2,    "81  01  04  5B  02  FF  "},
    ClosedCase{"ColourGain", CHIP_COLOR_GAIN, 4,    "81  01  04  49  00  00  00  04  FF  "},
    ClosedCase{"ColourHue",  CHIP_COLOR_HUE,  9,    "81  01  04  4F  00  00  00  09  FF  "},
    ClosedCase{"TestSend",   CHIP_TEST_SEND,  1234, "81  01  05  04  03  0C  22  FF  "}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
