/*
 * Checks the frames the white balance panel sends and the dimming of its one-push trigger. A table
 * gives, for each case, the values to set, the control to commit and the bytes expected; the
 * shared row suite runs it, and a further test holds the table against the panel's rows. The
 * fixture tests then work the mode ring itself, because dimming is a side effect that no frame
 * shows. They open the port first, except for the last one, which shows what a refused commit
 * leaves untouched.
 */
#include "panels/white_balance.h"
#include "platform/ui.h"
#include "resources/whitebalance_panel.h"
#include "tests/panels/panel_rows.h"

namespace {

using support::PanelRows;
using support::RowCase;

// Short, so that a case stays on one line. The KeepsLowByte cases pin how values are cut: 0x1A7 in
// WB_RGAIN goes out as 00 00 0A 07, its low byte split in two nibbles, while the same value in
// WB_GAIN_LIMIT goes out as the single byte A7.
constexpr int W = PANEL_WHITEBALANCE;

// clang-format off
const std::vector<RowCase> kWhiteBalanceCases = {
    {"ModeAuto",             W, {{WB_MODE, 0}},         WB_MODE,        "81 01 04 35 00 FF"},
    {"ModeOnePush",          W, {{WB_MODE, 3}},         WB_MODE,        "81 01 04 35 03 FF"},
    {"ModeManual",           W, {{WB_MODE, 5}},         WB_MODE,        "81 01 04 35 05 FF"},
    {"OnePushTrigger",       W, {},                     WB_ONE_PUSH,    "81 01 04 10 05 FF"},
    {"RGainReset",           W, {},                     WB_RGAIN_RESET, "81 01 04 03 00 FF"},
    {"RGainUp",              W, {},                     WB_RGAIN_UP,    "81 01 04 03 02 FF"},
    {"RGainDown",            W, {},                     WB_RGAIN_DOWN,  "81 01 04 03 03 FF"},
    {"RGainA7",              W, {{WB_RGAIN, 0xA7}},     WB_RGAIN,       "81 01 04 43 00 00 0A 07 FF"},
    {"RGainKeepsLowByte",    W, {{WB_RGAIN, 0x1A7}},    WB_RGAIN,       "81 01 04 43 00 00 0A 07 FF"},
    {"BGainReset",           W, {},                     WB_BGAIN_RESET, "81 01 04 04 00 FF"},
    {"BGainUp",              W, {},                     WB_BGAIN_UP,    "81 01 04 04 02 FF"},
    {"BGainDown",            W, {},                     WB_BGAIN_DOWN,  "81 01 04 04 03 FF"},
    {"BGain3C",              W, {{WB_BGAIN, 0x3C}},     WB_BGAIN,       "81 01 04 44 00 00 03 0C FF"},
    {"AeFullAuto",           W, {{WB_AE_MODE, 0x00}},   WB_AE_MODE,     "81 01 04 39 00 FF"},
    {"AeManual",             W, {{WB_AE_MODE, 0x03}},   WB_AE_MODE,     "81 01 04 39 03 FF"},
    {"AeShutterPriority",    W, {{WB_AE_MODE, 0x0A}},   WB_AE_MODE,     "81 01 04 39 0A FF"},
    {"AeIrisPriority",       W, {{WB_AE_MODE, 0x0B}},   WB_AE_MODE,     "81 01 04 39 0B FF"},
    {"AeBright",             W, {{WB_AE_MODE, 0x0D}},   WB_AE_MODE,     "81 01 04 39 0D FF"},
    {"GainReset",            W, {},                     WB_GAIN_RESET,  "81 01 04 0C 00 FF"},
    {"GainUp",               W, {},                     WB_GAIN_UP,     "81 01 04 0C 02 FF"},
    {"GainDown",             W, {},                     WB_GAIN_DOWN,   "81 01 04 0C 03 FF"},
    {"Gain0F",               W, {{WB_GAIN, 0x0F}},      WB_GAIN,        "81 01 04 4C 00 00 00 0F FF"},
    {"GainKeepsLowByte",     W, {{WB_GAIN, 0x123}},     WB_GAIN,        "81 01 04 4C 00 00 02 03 FF"},
    {"GainLimit9",           W, {{WB_GAIN_LIMIT, 9}},   WB_GAIN_LIMIT,  "81 01 04 2C 09 FF"},
    {"GainLimitWholeByte",   W, {{WB_GAIN_LIMIT, 0x1A7}}, WB_GAIN_LIMIT, "81 01 04 2C A7 FF"},
    {"IrisReset",            W, {},                     WB_IRIS_RESET,  "81 01 04 0B 00 FF"},
    {"IrisUp",               W, {},                     WB_IRIS_UP,     "81 01 04 0B 02 FF"},
    {"IrisDown",             W, {},                     WB_IRIS_DOWN,   "81 01 04 0B 03 FF"},
    {"Iris11",               W, {{WB_IRIS, 0x11}},      WB_IRIS,        "81 01 04 4B 00 00 01 01 FF"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(WhiteBalancePanel, PanelRows, ::testing::ValuesIn(kWhiteBalanceCases),
                         support::rowCaseName);

// Ties the table to the panel's own rows, so a row added there needs a case here.
TEST(WhiteBalancePanelCases, CoverEveryRow) {
    support::expectEveryRowCovered(panels::whiteBalanceRows(), kWhiteBalanceCases);
}

class WhiteBalancePanel : public support::AppFixture {
protected:
    int onePushDimmed() { return support::attributeOf(panel(PANEL_WHITEBALANCE), WB_ONE_PUSH, ATTR_DIMMED); }
};

// Mode 3 comes before each other mode, so the trigger is enabled whenever 0, 1, 2, 4 or 5 has to
// dim it; run one after another, those modes would find it dimmed already.
TEST_F(WhiteBalancePanel, OnePushTriggerIsUsableInOnePushModeOnly) {
    struct Case {
        int mode;
        int dimmed;
    };
    int wb = panel(PANEL_WHITEBALANCE);
    EXPECT_EQ(onePushDimmed(), 1) << "as loaded (Auto)";
    // Needed before the first commit: with the port closed the ring sends nothing and the dimming
    // stays.
    connect();
    for (Case c : {Case{3, 0}, Case{0, 1}, Case{3, 0}, Case{1, 1}, Case{3, 0}, Case{2, 1},
                   Case{3, 0}, Case{4, 1}, Case{3, 0}, Case{5, 1}}) {
        operate(wb, WB_MODE, c.mode);
        char frame[32];
        // Two hex digits as in the hex dump, so mode 3 gives 81 01 04 35 03 FF.
        std::snprintf(frame, sizeof frame, "81 01 04 35 %02X FF", c.mode);
        EXPECT_EQ(support::hexOf(sent(6)), frame);
        EXPECT_EQ(onePushDimmed(), c.dimmed) << "mode " << c.mode;
    }
}

// Mode 3 would enable the trigger if the port were open, so a value still at 1 proves that the
// callback stopped before the dimming.
TEST_F(WhiteBalancePanel, ModeRingWithThePortClosedLeavesTheTriggerAlone) {
    int wb = panel(PANEL_WHITEBALANCE);
    operate(wb, WB_MODE, 3);
    // Compares the whole list, so a second popup fails too.
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}));
    EXPECT_EQ(onePushDimmed(), 1);
}

}  // namespace
