// The inquiry panel: 8x 09 04 code FF, or 8x 09 04 code parameter FF for the four
// inquiries whose control holds a parameter. Each control names the inquiry it asks by its
// short name in the VISCA inquiry table, which holds the code. The answer is only shown in
// the message log.
#include <string_view>

#include "panels/panel_rows.h"
#include "resources/inquiry_panel.h"
#include "visca/inquiry_table.h"

namespace {

using namespace panels;

constexpr Family kInquiry{GetImquiryCommand, 2};
constexpr Prefix kInquiryPrefix{visca::kInquiryFamily, 2};

// The row asking the table's inquiry `shortName`: its code behind 09 04, and the committed
// control's low byte as the parameter of an inquiry that takes one. An inquiry of another
// family or of more than one parameter byte does not compile.
consteval Row ask(int control, std::string_view shortName) {
    const visca::InquiryRow &inquiry = visca::inquiryNamed(shortName);
    if (inquiry.code[0] != kInquiryPrefix.bytes[0] || inquiry.code[1] != kInquiryPrefix.bytes[1] ||
        inquiry.params > 1)
        throw "not an inquiry the panel can ask";
    Head head;
    head.inquiry = &inquiry;
    head.bytes[static_cast<size_t>(head.length++)] = inquiry.code[2];
    return inquiry.params == 0 ? row(control, head) : row(control, head, {lowByte()});
}

// clang-format off
constexpr Row kRows[] = {
    ask(INQ_POWER, "power"),
    ask(INQ_ZOOM_POS, "zoom-position"),
    ask(INQ_DZOOM_MODE, "digital-zoom"),
    ask(INQ_DZOOM_CS, "digital-zoom-mode"),
    ask(INQ_DZOOM_POS, "digital-zoom-position"),
    ask(INQ_FOCUS_MODE, "focus-mode"),
    ask(INQ_FOCUS_POS, "focus-position"),
    ask(INQ_FOCUS_NEAR, "focus-near-limit"),
    ask(INQ_AF_SENS, "af-sensitivity"),
    ask(INQ_AF_MODE, "af-mode"),
    ask(INQ_AF_TIME, "af-time"),
    ask(INQ_IR_CORRECTION, "ir-correction"),
    ask(INQ_WB_MODE, "white-balance-mode"),
    ask(INQ_R_GAIN, "r-gain"),
    ask(INQ_B_GAIN, "b-gain"),
    ask(INQ_AE_MODE, "ae-mode"),
    ask(INQ_SLOW_SHUTTER, "slow-shutter"),
    ask(INQ_SHUTTER_POS, "shutter-position"),
    ask(INQ_IRIS_POS, "iris-position"),
    ask(INQ_GAIN_POS, "gain-position"),
    ask(INQ_GAIN_LIMIT, "gain-limit"),
    ask(INQ_BRIGHT_POS, "bright-position"),
    ask(INQ_EXPCOMP_MODE, "exposure-compensation"),
    ask(INQ_EXPCOMP_POS, "exposure-compensation-position"),
    ask(INQ_BACKLIGHT, "backlight"),
    ask(INQ_SPOT_AE_MODE, "spot-ae"),
    ask(INQ_SPOT_AE_POS, "spot-ae-position"),
    ask(INQ_AE_RESPONSE, "exposure-response"),
    ask(INQ_WD_MODE, "wide-dynamic"),
    ask(INQ_APERTURE, "aperture"),
    ask(INQ_HR_MODE, "high-resolution"),
    ask(INQ_NR, "noise-reduction"),
    ask(INQ_GAMMA, "gamma"),
    ask(INQ_HIGH_SENS, "high-sensitivity"),
    ask(INQ_CHROMA_SUPPRESS, "chroma-suppress"),
    ask(INQ_MIRROR, "mirror"),
    ask(INQ_FREEZE, "freeze"),
    ask(INQ_EFFECT, "picture-effect"),
    ask(INQ_FLIP, "flip"),
    ask(INQ_ICR, "ir-cut-removal"),
    ask(INQ_AUTO_ICR, "auto-ir-cut-removal"),
    ask(INQ_DISPLAY, "display"),
    ask(INQ_MUTE, "mute"),
    ask(INQ_CAMERA_ID, "camera-id"),
    ask(INQ_MEMORY, "memory"),
    ask(INQ_TITLE_DISPLAY, "title-display"),
    ask(INQ_CODE_1B, "code-1b"),
    ask(INQ_CODE_1C, "code-1c"),
    ask(INQ_PRIVACY_DISPLAY, "privacy-display"),
    ask(INQ_PRIVACY_PANTILT, "privacy-pan-tilt"),
    ask(INQ_PRIVACY_MONITOR, "privacy-monitor"),
    ask(INQ_CODE_02, "code-02"),
    ask(INQ_CODE_17, "code-17"),
    ask(INQ_CODE_20, "code-20"),
    ask(INQ_CODE_21, "code-21"),
    ask(INQ_CODE_2D, "code-2d"),
    ask(INQ_CODE_31, "code-31"),
    ask(INQ_CODE_3B, "code-3b"),
    ask(INQ_CODE_50, "code-50"),
    ask(INQ_CODE_69, "code-69"),
    ask(INQ_CODE_6A, "code-6a"),
    ask(INQ_CODE_6B, "code-6b"),
    ask(INQ_CODE_6C, "code-6c"),
    ask(INQ_CODE_6D, "code-6d"),
    ask(INQ_CODE_6E, "code-6e"),
    // The value of the committed control is the parameter byte.
    ask(INQ_REGISTER, "register"),
    ask(INQ_MEMSAVE, "memory-save"),
    ask(INQ_PRIVACY_POS, "privacy-position"),
    ask(INQ_CODE_1D, "code-1d"),
};
// clang-format on

}  // namespace

std::span<const Row> panels::inquiryRows() {
    return kRows;
}

int GetInquiry(int panel, int control, int event, void *, int, int) {
    return sendRow(panel, control, event, kRows, kInquiry);
}
