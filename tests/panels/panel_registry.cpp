/*
 * Gathers, for each registered panel, its description, the callbacks that send for it, its row
 * table, its own frames and the controls that have no row. The shared tests take the list from
 * panelsUnderTest, walk a panel's controls and ask senderOf which of them send. The Guard found
 * there decides which shared checks apply to a control. The per-panel arrays have static lifetime,
 * so the spans and pointers handed out stay valid for the whole run.
 */
#include "tests/panels/panel_registry.h"

#include "panels/exposure.h"
#include "panels/focus.h"
#include "panels/panel_rows.h"
#include "panels/white_balance.h"
#include "panels/zoom.h"
#include "resources/chip_panel.h"
#include "resources/exposure_panel.h"
#include "resources/focus_panel.h"
#include "resources/general_panel.h"
#include "resources/image_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/other_panel.h"
#include "resources/panel_ids.h"
#include "resources/panels.h"
#include "resources/project_panel.h"
#include "resources/raw_panel.h"
#include "resources/whitebalance_panel.h"
#include "resources/zoom_panel.h"

namespace support {

namespace {

using panels::OwnFrame;
using panels::Row;

constexpr const char *kReadBySpeedButtons = "a speed read by the variable drive buttons";
constexpr const char *kImageNotSettled = "the image commands are not settled: guard only";
constexpr const char *kPrivacyGuardOnly = "runs the guard only: the privacy controls send nothing";
constexpr const char *kDirectFrame = "lays out its whole frame itself, outside the row table";

// clang-format off
constexpr Sender kMainSenders[]         = {{SetCommandFun}};
// The infrared switch keeps the common guard. UserCmdSend does not look at the port, so the shared
// closed-port check passes over it, and the raw command tests check the logged transmit error
// instead.
constexpr Sender kRawSenders[]          = {{SetIR}, {UserCmdSend, Guard::NoPortCheck}};
constexpr Sender kZoomSenders[]         = {{SetCommandZoom}};
constexpr Sender kFocusSenders[]        = {{SetCommandFocus}};
constexpr Sender kWhiteBalanceSenders[] = {{SetCommand2A_1}};
constexpr Sender kExposureSenders[]     = {{SetCommand2A_2}};
// Two callbacks send for this panel, and a control bound to either of them counts as a sender.
constexpr Sender kImageSenders[]        = {{SetCommandImage_1}, {SetCommandImage_2}};
constexpr Sender kGeneralSenders[]      = {{SetCommandGeneral}};
// A sender although no frame results: being listed here makes the shared tests commit these
// controls with the port closed and expect the error popup.
constexpr Sender kPrivacySenders[]      = {{SetCommandPrivacy}};
constexpr Sender kInquirySenders[]      = {{GetInquiry}};
constexpr Sender kOtherSenders[]        = {{SetCommandOther_1}};
// The shared event test leaves out the right click for NVP2400 but still sends it another event
// that is no commit. The four callbacks without a port check are left out of the closed-port test,
// yet must stay silent on a right click.
constexpr Sender kChipSenders[]         = {
    {NVP2400, Guard::RightClickActs},
    {Gamma_Setting_callback, Guard::NoPortCheck}, {color_gain_callback, Guard::NoPortCheck},
    {color_hue_callback, Guard::NoPortCheck},     {Send_test_callback, Guard::NoPortCheck},
};
constexpr Sender kPanTiltSenders[]      = {{Tarvik}};

// senderOf does not search these lists, so the shared tests do not fire controls bound to these
// callbacks. A callback moved from here to the senders would at once have to meet the common
// guard.
constexpr platform::CtrlCallback kMainOthers[] = {
    Connect, SelectDevice, ChooseConnection, AddLink, SelectLink, Quit, TextClear, AddressSet,
    ClearBuf, CmdCancel, Stop_List,
    New_INI, LoadINI, SaveINI, SaveAsINI,
};
constexpr platform::CtrlCallback kFocusOthers[]    = {RunInStart, CB_RunInTimer};
constexpr platform::CtrlCallback kExposureOthers[] = {SelAcFrequence};
// Inquire all asks every inquiry through the station's run, not through the panel's rows.
constexpr platform::CtrlCallback kInquiryOthers[] = {InquireAll, InquireAllShow};

constexpr NoRow kRawNoRows[] = {
    {RAW_SEND, "sends the typed frame unchanged: the text is its table"},
};
constexpr NoRow kZoomNoRows[] = {
    {ZOOM_SPEED,       kReadBySpeedButtons},
    {ZOOM_DZOOM_SPEED, kReadBySpeedButtons},
};
// The move time and the interval go out together in the frame of one button, so neither has a row
// of its own.
constexpr NoRow kFocusNoRows[] = {
    {FOCUS_SPEED,        kReadBySpeedButtons},
    {FOCUS_AF_MOVE_TIME, "read by AF time set"},
    {FOCUS_AF_INTERVAL,  "read by AF time set"},
};
constexpr NoRow kExposureNoRows[] = {
    {EXP_SPOT_X, "read by spot position set"},
    {EXP_SPOT_Y, "read by spot position set"},
};
// The panel has no rows at all, so its sending controls have to be accounted for here.
constexpr NoRow kImageNoRows[] = {
    {IMAGE_APPLY,        kImageNotSettled},
    {IMAGE_RESET,        kImageNotSettled},
    {IMAGE_EFFECT_APPLY, kImageNotSettled},
    {IMAGE_EFFECT_CLEAR, kImageNotSettled},
};
// The title entry stands for kTitleCharacters controls counted up from GENERAL_TITLE_CHAR1, so
// those ids have to stay consecutive.
constexpr NoRow kGeneralNoRows[] = {
    {GENERAL_DATA_FIRST,    "read by the data write"},
    {GENERAL_DATA_SECOND,   "read by the data write"},
    {GENERAL_ZOOM_POS,      "read by zoom and focus set"},
    {GENERAL_FOCUS_POS,     "read by zoom and focus set"},
    {GENERAL_TITLE_LINE,    "read by the title characters"},
    {GENERAL_TITLE_CHAR1,   "a character read by the title characters", kTitleCharacters},
    {GENERAL_ATTR_LINE,     "read by the attributes"},
    {GENERAL_ATTR_POSITION, "read by the attributes"},
    {GENERAL_ATTR_COLOUR,   "read by the attributes"},
    {GENERAL_ATTR_BLINK,    "read by the attributes"},
    {GENERAL_DISPLAY_LINE,  "read by the display and clear"},
};
constexpr NoRow kPrivacyNoRows[] = {
    {PRIVACY_MASK,    kPrivacyGuardOnly},
    {PRIVACY_DISPLAY, kPrivacyGuardOnly},
    {PRIVACY_SET,     kPrivacyGuardOnly},
    {PRIVACY_CLEAR,   kPrivacyGuardOnly},
};
// The counts cover runs of ids: 4 from OTHER_1C_A1 reaches A4, 4 from OTHER_1C_B1 reaches B4, and
// 5 from OTHER_1D_V1 reaches V5. Renumbering a control inside a run would make the entry excuse
// the wrong one.
constexpr NoRow kOtherNoRows[] = {
    {OTHER_MEM_NUMBER, "read by the memory buttons"},
    {OTHER_MEM_RANGE,  "read by the memory buttons"},
    {OTHER_NUMBER,     "read by the two writes"},
    {OTHER_VALUE,      "read by the two writes"},
    {OTHER_1C_A1,      "a flag of the first byte read by code 1C set", 4},
    {OTHER_1C_B1,      "a flag of the second byte read by code 1C set", 4},
    {OTHER_1C_FIRST,   "read by code 1C set"},
    {OTHER_1C_SECOND,  "read by code 1C set"},
    {OTHER_1D_V1,      "a value read by code 1D set", 5},
};
// The two register fields are read by another control's write, while the other four build a
// complete frame on their own and so have no row to point to.
constexpr NoRow kChipNoRows[] = {
    {CHIP_CMD_BYTE,   "read by the register write; a right click runs the guard"},
    {CHIP_REG_NUMBER, "read by the register write; a right click runs the guard"},
    {CHIP_GAMMA,      kDirectFrame},
    {CHIP_COLOR_GAIN, kDirectFrame},
    {CHIP_COLOR_HUE,  kDirectFrame},
    {CHIP_TEST_SEND,  "lays out its whole frame itself: the value's hundreds and the rest"},
};
// The pan-tilt tests commit both speeds with the port open and expect nothing on the line.
constexpr NoRow kPanTiltNoRows[] = {
    {PT_PAN_SPEED,  "read by the drive buttons"},
    {PT_TILT_SPEED, "read by the drive buttons"},
};

// The new-project popup sends nothing; the iris and run-in pages join the registry with
// their tables when their panels join the resource.
constexpr Unregistered kUnregistered[] = {
    {PANEL_NEWPROJECT, "the new-project popup: no camera control"},
    {PANEL_IRIS,       "the iris page: registered with its rows when it joins the resource"},
    {PANEL_RUNIN,      "the run-in page: registered with its rows when it joins the resource"},
    {PANEL_TRAFFIC,    "the traffic view: no camera control"},
    {PANEL_INQUIRE_ALL, "the Inquire all window: asks through the station's run, not through rows"},
    {PANEL_PROJECTVIEW, "the project view: sends stored frames through its run, not by control"},
};
// clang-format on

}  // namespace

// The table is built on the first call and kept, so later calls return the same storage. Entries
// are filled by position: a panel that lists other callbacks must also write the prefix length
// before them, which is why the main panel spells out the default 2. The chip panel gives 1 for
// its one-byte prefix.
std::span<const PanelUnderTest> panelsUnderTest() {
    // clang-format off
    static const PanelUnderTest kPanels[] = {
        {&resources::kMainPanel,         kMainSenders,         panels::powerRows(),        {},                          {},              2, kMainOthers},
        {&resources::kRawPanel,          kRawSenders,          panels::infraredRows(),     {},                          kRawNoRows},
        {&resources::kZoomPanel,         kZoomSenders,         panels::zoomRows(),         {},                          kZoomNoRows},
        {&resources::kFocusPanel,        kFocusSenders,        panels::focusRows(),        {},                          kFocusNoRows,    2, kFocusOthers},
        {&resources::kWhiteBalancePanel, kWhiteBalanceSenders, panels::whiteBalanceRows(), {},                          {}},
        {&resources::kExposurePanel,     kExposureSenders,     panels::exposureRows(),     {},                          kExposureNoRows, 2, kExposureOthers},
        {&resources::kImagePanel,        kImageSenders,        {},                         {},                          kImageNoRows},
        {&resources::kGeneralPanel,      kGeneralSenders,      panels::generalRows(),      panels::generalOwnFrames(),  kGeneralNoRows},
        {&resources::kPrivacyPanel,      kPrivacySenders,      {},                         {},                          kPrivacyNoRows},
        {&resources::kInquiryPanel,      kInquirySenders,      panels::inquiryRows(),      {},                          {}, 0, kInquiryOthers},
        {&resources::kOtherPanel,        kOtherSenders,        panels::otherRows(),        panels::otherOwnFrames(),    kOtherNoRows},
        {&resources::kChipPanel,         kChipSenders,         panels::chipRows(),         {},                          kChipNoRows, 1},
        {&resources::kPanTiltPanel,      kPanTiltSenders,      panels::panTiltRows(),      {},                          kPanTiltNoRows},
    };
    // clang-format on
    return kPanels;
}

// The span covers the whole constant array, so a new entry there needs no change here.
std::span<const Unregistered> unregisteredPanels() { return kUnregistered; }

// Compares callback pointers and returns the first match, so a callback listed twice would be
// judged by its first guard. The result points into the panel's sender array, not into `p`, and
// outlives a copied `p`.
const Sender *senderOf(const PanelUnderTest &p, const platform::ControlDesc &c) {
    for (const Sender &s : p.senders)
        if (c.callback == s.callback) return &s;
    // Reached by controls with no callback and by those bound to one of the panel's other
    // callbacks; the shared tests skip both.
    return nullptr;
}

// GoogleTest builds the test name from this, so panel names must be unique and hold only letters,
// digits and underscores.
std::string panelName(const ::testing::TestParamInfo<PanelUnderTest> &info) {
    return info.param.desc->name;
}

}  // namespace support
