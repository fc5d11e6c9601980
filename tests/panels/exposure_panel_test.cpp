/*
 * Checks the frames that the exposure controls send and the switch between the two shutter lists.
 * Each entry of the case table sets some controls, commits one and gives the bytes expected on the
 * line; the shared PanelRows test runs them, and a separate test holds the table against the
 * panel's own rows. The mains frequency control has its own fixture because it sends nothing: it
 * only shows one shutter list and hides the other. Those tests read the visibility back from the
 * panel, once with the port closed and once with it open.
 */
#include "panels/exposure.h"
#include "platform/ui.h"
#include "resources/exposure_panel.h"
#include "tests/panels/panel_rows.h"

namespace {

using support::PanelRows;
using support::RowCase;

// In the cases below, levels and shutter positions go out as four nibbles, high one first:
// brightness 0x1F becomes 00 00 01 0F. The spot position sends two nibbles for each axis and drops
// what lies above the low byte, so 0x1AB and 0x2CD become 0A 0B 0C 0D. The response is one whole
// byte, 0x1A7 becoming A7.
constexpr int E = PANEL_EXPOSURE;

// clang-format off
const std::vector<RowCase> kExposureCases = {
    {"BrightReset",          E, {},                                     EXP_BRIGHT_RESET,   "81 01 04 0D 00 FF"},
    {"BrightUp",             E, {},                                     EXP_BRIGHT_UP,      "81 01 04 0D 02 FF"},
    {"BrightDown",           E, {},                                     EXP_BRIGHT_DOWN,    "81 01 04 0D 03 FF"},
    {"Bright1F",             E, {{EXP_BRIGHT, 0x1F}},                   EXP_BRIGHT,         "81 01 04 4D 00 00 01 0F FF"},
    {"ShutterReset",         E, {},                                     EXP_SHUTTER_RESET,  "81 01 04 0A 00 FF"},
    {"ShutterUp",            E, {},                                     EXP_SHUTTER_UP,     "81 01 04 0A 02 FF"},
    {"ShutterDown",          E, {},                                     EXP_SHUTTER_DOWN,   "81 01 04 0A 03 FF"},
    {"Shutter50Hz1Over50",   E, {{EXP_SHUTTER_50HZ, 0x06}},             EXP_SHUTTER_50HZ,   "81 01 04 4A 00 00 00 06 FF"},
    {"Shutter50Hz1Over10000",E, {{EXP_SHUTTER_50HZ, 0x15}},             EXP_SHUTTER_50HZ,   "81 01 04 4A 00 00 01 05 FF"},
    {"Shutter60Hz1Over1000", E, {{EXP_MAINS, 1}, {EXP_SHUTTER_60HZ, 0x0F}}, EXP_SHUTTER_60HZ, "81 01 04 4A 00 00 00 0F FF"},
    {"CompensationOn",       E, {{EXP_COMP_SWITCH, 1}},                 EXP_COMP_SWITCH,    "81 01 04 3E 02 FF"},
    {"CompensationOff",      E, {{EXP_COMP_SWITCH, 0}},                 EXP_COMP_SWITCH,    "81 01 04 3E 03 FF"},
    {"CompensationReset",    E, {},                                     EXP_COMP_RESET,     "81 01 04 0E 00 FF"},
    {"CompensationUp",       E, {},                                     EXP_COMP_UP,        "81 01 04 0E 02 FF"},
    {"CompensationDown",     E, {},                                     EXP_COMP_DOWN,      "81 01 04 0E 03 FF"},
    {"CompensationLevelWithSwitchOff", E, {{EXP_COMP_SWITCH, 0}, {EXP_COMP, 0x0A}}, EXP_COMP, "81 01 04 4E 00 00 00 0A FF"},
    {"CompensationLevelWithSwitchOn",  E, {{EXP_COMP_SWITCH, 1}, {EXP_COMP, 0x03}}, EXP_COMP, "81 01 04 4E 00 00 00 03 FF"},
    {"SpotOn",               E, {{EXP_SPOT_SWITCH, 1}},                 EXP_SPOT_SWITCH,    "81 01 04 59 02 FF"},
    {"SpotOff",              E, {{EXP_SPOT_SWITCH, 0}},                 EXP_SPOT_SWITCH,    "81 01 04 59 03 FF"},
    {"SpotPosition5And0C",   E, {{EXP_SPOT_X, 5}, {EXP_SPOT_Y, 0x0C}},  EXP_SPOT_SET,       "81 01 04 29 00 05 00 0C FF"},
    {"SpotPositionLowBytes", E, {{EXP_SPOT_X, 0x1AB}, {EXP_SPOT_Y, 0x2CD}}, EXP_SPOT_SET,   "81 01 04 29 0A 0B 0C 0D FF"},
    {"BacklightOn",          E, {{EXP_BACKLIGHT, 1}},                   EXP_BACKLIGHT,      "81 01 04 33 02 FF"},
    {"BacklightOff",         E, {{EXP_BACKLIGHT, 0}},                   EXP_BACKLIGHT,      "81 01 04 33 03 FF"},
    {"SlowShutterOn",        E, {{EXP_SLOW_SHUTTER, 1}},                EXP_SLOW_SHUTTER,   "81 01 04 5A 02 FF"},
    {"SlowShutterOff",       E, {{EXP_SLOW_SHUTTER, 0}},                EXP_SLOW_SHUTTER,   "81 01 04 5A 03 FF"},
    {"Response30WholeByte",  E, {{EXP_RESPONSE, 0x30}},                 EXP_RESPONSE,       "81 01 04 5D 30 FF"},
    {"ResponseKeepsLowByte", E, {{EXP_RESPONSE, 0x1A7}},                EXP_RESPONSE,       "81 01 04 5D A7 FF"},
    {"ApertureReset",        E, {},                                     EXP_APERTURE_RESET, "81 01 04 02 00 FF"},
    {"ApertureUp",           E, {},                                     EXP_APERTURE_UP,    "81 01 04 02 02 FF"},
    {"ApertureDown",         E, {},                                     EXP_APERTURE_DOWN,  "81 01 04 02 03 FF"},
    {"Aperture0F",           E, {{EXP_APERTURE, 0x0F}},                 EXP_APERTURE,       "81 01 04 42 00 00 00 0F FF"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ExposurePanel, PanelRows, ::testing::ValuesIn(kExposureCases), support::rowCaseName);

// Takes the rows from the panel code itself, so a row added there calls for a case in
// kExposureCases too.
TEST(ExposurePanelCases, CoverEveryRow) {
    support::expectEveryRowCovered(panels::exposureRows(), kExposureCases);
}

class ExposurePanel : public support::AppFixture {
protected:
    // Gives 1 for a control that is shown and 0 for a hidden one.
    int visible(int control) { return support::attributeOf(panel(PANEL_EXPOSURE), control, ATTR_VISIBLE); }
};

TEST_F(ExposurePanel, MainsFrequencyChoosesTheShutterListEvenWithThePortClosed) {
    struct Case {
        int frequency;
        int first;
        int second;
    };
    int exposure = panel(PANEL_EXPOSURE);
    // The 50 Hz list is the one shown on loading, which the first pass of the loop relies on to
    // see a change.
    EXPECT_EQ(visible(EXP_SHUTTER_50HZ), 1) << "as loaded";
    EXPECT_EQ(visible(EXP_SHUTTER_60HZ), 0) << "as loaded";
    // Goes to 60 Hz, back to 50 Hz and to 60 Hz again, so that both directions are seen; a
    // callback that could only switch one way would fail on the second pass.
    for (Case c : {Case{1, 0, 1}, Case{0, 1, 0}, Case{1, 0, 1}}) {
        operate(exposure, EXP_MAINS, c.frequency);
        EXPECT_EQ(visible(EXP_SHUTTER_50HZ), c.first) << "frequency value " << c.frequency;
        EXPECT_EQ(visible(EXP_SHUTTER_60HZ), c.second) << "frequency value " << c.frequency;
    }
    // A popup here would mean that the control had been put behind the port check.
    EXPECT_TRUE(popups.empty());
}

TEST_F(ExposurePanel, MainsFrequencySendsNothingAndActsOnCommitOnly) {
    int exposure = panel(PANEL_EXPOSURE);
    connect();
    clearLog();
    // Puts the new value in the box without a commit, so the lists must stay as they were until
    // the callback gets one.
    SetCtrlVal(exposure, EXP_MAINS, 1);
    // Calls the callback directly, with the value already at 1, to show that the event decides and
    // not the value alone.
    for (int event : {2, EVENT_RIGHT_CLICK}) SelAcFrequence(exposure, EXP_MAINS, event, nullptr, 0, 0);
    EXPECT_EQ(visible(EXP_SHUTTER_50HZ), 1);
    commit(exposure, EXP_MAINS);
    EXPECT_EQ(visible(EXP_SHUTTER_60HZ), 1);
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
    EXPECT_EQ(log(), "");
}

}  // namespace
