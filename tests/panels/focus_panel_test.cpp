/*
 * Checks the frame that each focus control puts on the line. The case table names the controls to
 * set, the one to commit and the expected bytes, and the shared PanelRows test works through it. A
 * second test compares the table with the rows the panel code uses, so the two lists have to be
 * changed together. Several cases set a value wider than its field to fix which bits are sent.
 */
#include "panels/focus.h"
#include "resources/focus_panel.h"
#include "tests/panels/panel_rows.h"

namespace {

using support::PanelRows;
using support::RowCase;

// The variable drives put direction and speed in one byte: speed 4 gives 24 for far and 34 for
// near. A position is cut to 16 bits and sent as four nibbles, so 0x2F00E becomes 0F 00 00 0E. The
// near limit keeps its low byte and fills the last two places with zeros: 0x1A7 becomes 0A 07 00
// 00.
constexpr int F = PANEL_FOCUS;

// clang-format off
const std::vector<RowCase> kFocusCases = {
    {"Stop",                    F, {},                            FOCUS_STOP,            "81 01 04 08 00 FF"},
    {"Far",                     F, {},                            FOCUS_FAR,             "81 01 04 08 02 FF"},
    {"Near",                    F, {},                            FOCUS_NEAR,            "81 01 04 08 03 FF"},
    {"FarVariableSpeed4",       F, {{FOCUS_SPEED, 4}},            FOCUS_FAR_VARIABLE,    "81 01 04 08 24 FF"},
    {"NearVariableSpeed4",      F, {{FOCUS_SPEED, 4}},            FOCUS_NEAR_VARIABLE,   "81 01 04 08 34 FF"},
    {"NearVariableSpeed0",      F, {{FOCUS_SPEED, 0}},            FOCUS_NEAR_VARIABLE,   "81 01 04 08 30 FF"},
    {"FarVariableSpeed7",       F, {{FOCUS_SPEED, 7}},            FOCUS_FAR_VARIABLE,    "81 01 04 08 27 FF"},
    {"Position1000",            F, {{FOCUS_POSITION, 0x1000}},    FOCUS_POSITION,        "81 01 04 48 01 00 00 00 FF"},
    {"PositionABCD",            F, {{FOCUS_POSITION, 0xABCD}},    FOCUS_POSITION,        "81 01 04 48 0A 0B 0C 0D FF"},
    {"PositionKeepsLow16Bits",  F, {{FOCUS_POSITION, 0x2F00E}},   FOCUS_POSITION,        "81 01 04 48 0F 00 00 0E FF"},
    {"ManualOn",                F, {{FOCUS_MANUAL, 1}},           FOCUS_MANUAL,          "81 01 04 38 03 FF"},
    {"ManualOffIsAuto",         F, {{FOCUS_MANUAL, 0}},           FOCUS_MANUAL,          "81 01 04 38 02 FF"},
    {"AutoManualToggle",        F, {},                            FOCUS_AUTO_MANUAL,     "81 01 04 38 10 FF"},
    {"OnePush",                 F, {},                            FOCUS_ONE_PUSH,        "81 01 04 18 01 FF"},
    {"Infinity",                F, {},                            FOCUS_INFINITY,        "81 01 04 18 02 FF"},
    {"SensitivityNormal",       F, {{FOCUS_AF_SENSITIVITY, 1}},   FOCUS_AF_SENSITIVITY,  "81 01 04 58 02 FF"},
    {"SensitivityLow",          F, {{FOCUS_AF_SENSITIVITY, 0}},   FOCUS_AF_SENSITIVITY,  "81 01 04 58 03 FF"},
    {"NormalAf",                F, {{FOCUS_NORMAL_AF, 1}},        FOCUS_NORMAL_AF,       "81 01 04 57 00 FF"},
    {"IntervalAf",              F, {{FOCUS_NORMAL_AF, 0}},        FOCUS_NORMAL_AF,       "81 01 04 57 01 FF"},
    {"SecondSwitchNormalAf",    F, {{FOCUS_NORMAL_AF2, 1}},       FOCUS_NORMAL_AF2,      "81 01 04 57 00 FF"},
    {"SecondSwitchIntervalAf",  F, {{FOCUS_NORMAL_AF2, 0}},       FOCUS_NORMAL_AF2,      "81 01 04 57 01 FF"},
    {"ZoomTriggerAf",           F, {},                            FOCUS_ZOOM_TRIGGER_AF, "81 01 04 57 02 FF"},
    {"AfTimes12And05",          F, {{FOCUS_AF_MOVE_TIME, 0x12}, {FOCUS_AF_INTERVAL, 0x05}}, FOCUS_AF_TIME_SET, "81 01 04 27 01 02 00 05 FF"},
    {"AfTimesFFAnd80",          F, {{FOCUS_AF_MOVE_TIME, 0xFF}, {FOCUS_AF_INTERVAL, 0x80}}, FOCUS_AF_TIME_SET, "81 01 04 27 0F 0F 08 00 FF"},
    {"NearLimitC8",             F, {{FOCUS_NEAR_LIMIT, 0xC8}},    FOCUS_NEAR_LIMIT,      "81 01 04 28 0C 08 00 00 FF"},
    {"NearLimitKeepsLowByte",   F, {{FOCUS_NEAR_LIMIT, 0x1A7}},   FOCUS_NEAR_LIMIT,      "81 01 04 28 0A 07 00 00 FF"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(FocusPanel, PanelRows, ::testing::ValuesIn(kFocusCases), support::rowCaseName);

// Works on the tables alone, with no panel or port. A new focus row needs an entry in kFocusCases,
// with the bytes written out by hand.
TEST(FocusPanelCases, CoverEveryRow) { support::expectEveryRowCovered(panels::focusRows(), kFocusCases); }

}  // namespace
