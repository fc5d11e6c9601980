// The inquiry panel: each control asks for one setting, four of them with a parameter.
#include <set>

#include "panels/panel_rows.h"
#include "resources/inquiry_panel.h"
#include "tests/panels/frame_cases.h"

namespace {

using panel_cases::FrameCase;

// Cases work as on the other panels, but an inquiry has 09 as its second byte where a command has
// 01. A parameter follows the code as a single byte, so register 0x15F goes out as 5F.
class InquiryPanel : public panel_cases::PanelFixture,
                     public ::testing::WithParamInterface<FrameCase> {};

TEST_P(InquiryPanel, CommitPutsTheInquiryOnTheLine) {
    expectFrames(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, InquiryPanel, ::testing::Values(
    FrameCase{"ZoomPosition",        PANEL_INQUIRY, {}, INQ_ZOOM_POS,        1, "81 09 04 47 FF"},
    FrameCase{"Power",               PANEL_INQUIRY, {}, INQ_POWER,           1, "81 09 04 00 FF"},
    FrameCase{"PowerCamera2",        PANEL_INQUIRY, {}, INQ_POWER,           2, "82 09 04 00 FF"},
    FrameCase{"WideDynamicMode",     PANEL_INQUIRY, {}, INQ_WD_MODE,         1, "81 09 04 3D FF"},
    FrameCase{"AutoIrCutRemoval",    PANEL_INQUIRY, {}, INQ_AUTO_ICR,        1, "81 09 04 51 FF"},
    FrameCase{"Code1C",              PANEL_INQUIRY, {}, INQ_CODE_1C,         1, "81 09 04 1C FF"},
    FrameCase{"PrivacyMonitor",      PANEL_INQUIRY, {}, INQ_PRIVACY_MONITOR, 1, "81 09 04 6F FF"},
    FrameCase{"Code6E",              PANEL_INQUIRY, {}, INQ_CODE_6E,         1, "81 09 04 6E FF"},
    FrameCase{"Register5F",          PANEL_INQUIRY, {{INQ_REGISTER, 0x5F}},  INQ_REGISTER, 1, "81 09 04 24 5F FF"},
    FrameCase{"Register15FLowByte",  PANEL_INQUIRY, {{INQ_REGISTER, 0x15F}}, INQ_REGISTER, 1, "81 09 04 24 5F FF"},
    FrameCase{"MemorySave3",         PANEL_INQUIRY, {{INQ_MEMSAVE, 3}},      INQ_MEMSAVE,  1, "81 09 04 23 03 FF"},
    FrameCase{"PrivacyMaskPosition", PANEL_INQUIRY, {{INQ_PRIVACY_POS, 0x12}}, INQ_PRIVACY_POS, 1, "81 09 04 7B 12 FF"},
    FrameCase{"Code1D",              PANEL_INQUIRY, {{INQ_CODE_1D, 4}},      INQ_CODE_1D,  3, "83 09 04 1D 04 FF"}),
    panel_cases::caseName);
// clang-format on

using InquiryLine = panel_cases::PanelFixture;

// Every row of the table, committed one after another: each puts exactly its own code
// on the line, after the inquiry header of the selected camera.
TEST_F(InquiryLine, EveryControlSendsItsCode) {
    connect();
    for (const panels::Row &row : panels::inquiryRows()) {
        SCOPED_TRACE(row.control);
        // Every control gets the value, including those whose inquiry takes no parameter, so a 07
        // sent where none belongs would show up.
        SetCtrlVal(panel(PANEL_INQUIRY), row.control, 0x07);
        commit(panel(PANEL_INQUIRY), row.control);
        support::Bytes expected{0x81, 0x09, 0x04, row.head[0]};
        // Only a row with a field carries the parameter: 81 09 04 24 07 FF for the register, but
        // 81 09 04 47 FF for the zoom position.
        if (row.fieldCount == 1) expected.push_back(0x07);
        expected.push_back(0xFF);
        EXPECT_EQ(support::hexOf(sent(expected.size())), support::hexOf(expected));
    }
    // Catches bytes left over after the last row. Extra bytes from an earlier row would already
    // upset the comparison of the one after it.
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
}

TEST_F(InquiryLine, PortClosedSendsNothingAndLogsNothing) {
    // A sample rather than the whole table, with both an inquiry that has no parameter and one
    // that has.
    for (int control : {INQ_ZOOM_POS, INQ_REGISTER, INQ_CODE_02}) {
        popups.clear();
        expectGuardPopup(PANEL_INQUIRY, control);
    }
}

TEST_F(InquiryLine, EventsOtherThanCommitSendNothing) {
    connect();
    clearLog();
    // Goes through the table itself, so a row added later is covered without a change here.
    for (const panels::Row &row : panels::inquiryRows())
        for (int event : panel_cases::kOtherEvents)
            deliver(PANEL_INQUIRY, row.control, event);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
}

TEST_F(InquiryLine, AnswersChangeNoControl) {
    connect();
    SetCtrlVal(panel(PANEL_INQUIRY), INQ_REGISTER, 0x24);
    commit(panel(PANEL_INQUIRY), INQ_ZOOM_POS);
    // Takes the five bytes of the inquiry off the line before the answer is sent.
    sent(5);
    reply(support::hex("90 50 01 02 03 04 FF"));
    // Once the answer is in the log it has been received, so the controls are not read too early.
    ASSERT_TRUE(waitFor([&] { return log().find("90 50 01 02 03 04") != std::string::npos; }));
    for (int control : {INQ_REGISTER, INQ_MEMSAVE, INQ_PRIVACY_POS, INQ_CODE_1D}) {
        // Starts at -1 so that a read which stores nothing cannot pass for the expected 0.
        int value = -1;
        GetCtrlVal(panel(PANEL_INQUIRY), control, value);
        EXPECT_EQ(value, control == INQ_REGISTER ? 0x24 : 0);
    }
}

// The inquiry codes: each asked once, and a parameter only where the code takes one.
TEST(InquiryTable, CodesAreDistinctAndOnlyFourTakeAParameter) {
    std::set<uint8_t> codes, withParameter;
    for (const panels::Row &r : panels::inquiryRows()) {
        // The code is read from head[0] alone, which identifies the row only if the head is one
        // byte long.
        ASSERT_EQ(r.headLength, 1);
        // insert() reports false for a code already in the set, so the message names the repeated
        // one.
        EXPECT_TRUE(codes.insert(r.head[0]).second) << int(r.head[0]);
        if (r.fieldCount) withParameter.insert(r.head[0]);
    }
    // This count has to be changed along with the table whenever an inquiry is added or removed.
    EXPECT_EQ(codes.size(), 69u);
    EXPECT_EQ(withParameter, (std::set<uint8_t>{0x1D, 0x23, 0x24, 0x7B}));
}

}  // namespace
