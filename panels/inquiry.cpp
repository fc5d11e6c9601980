// The inquiry panel: 8x 09 04 code FF, or 8x 09 04 code parameter FF for the four
// inquiries whose control holds a parameter. The answer is only shown in the message log.
#include "panels/panel_rows.h"
#include "resources/inquiry_panel.h"

namespace {

using namespace panels;

constexpr Family kInquiry{GetImquiryCommand, 2};

// clang-format off
constexpr Row kRows[] = {
    row(INQ_POWER, {0x00}),
    row(INQ_ZOOM_POS, {0x47}),
    row(INQ_DZOOM_MODE, {0x06}),
    row(INQ_DZOOM_CS, {0x36}),
    row(INQ_DZOOM_POS, {0x46}),
    row(INQ_FOCUS_MODE, {0x38}),
    row(INQ_FOCUS_POS, {0x48}),
    row(INQ_FOCUS_NEAR, {0x28}),
    row(INQ_AF_SENS, {0x58}),
    row(INQ_AF_MODE, {0x57}),
    row(INQ_AF_TIME, {0x27}),
    row(INQ_IR_CORRECTION, {0x11}),
    row(INQ_WB_MODE, {0x35}),
    row(INQ_R_GAIN, {0x43}),
    row(INQ_B_GAIN, {0x44}),
    row(INQ_AE_MODE, {0x39}),
    row(INQ_SLOW_SHUTTER, {0x5A}),
    row(INQ_SHUTTER_POS, {0x4A}),
    row(INQ_IRIS_POS, {0x4B}),
    row(INQ_GAIN_POS, {0x4C}),
    row(INQ_GAIN_LIMIT, {0x2C}),
    row(INQ_BRIGHT_POS, {0x4D}),
    row(INQ_EXPCOMP_MODE, {0x3E}),
    row(INQ_EXPCOMP_POS, {0x4E}),
    row(INQ_BACKLIGHT, {0x33}),
    row(INQ_SPOT_AE_MODE, {0x59}),
    row(INQ_SPOT_AE_POS, {0x29}),
    row(INQ_AE_RESPONSE, {0x5D}),
    row(INQ_WD_MODE, {0x3D}),
    row(INQ_APERTURE, {0x42}),
    row(INQ_HR_MODE, {0x52}),
    row(INQ_NR, {0x53}),
    row(INQ_GAMMA, {0x5B}),
    row(INQ_HIGH_SENS, {0x5E}),
    row(INQ_CHROMA_SUPPRESS, {0x5F}),
    row(INQ_MIRROR, {0x61}),
    row(INQ_FREEZE, {0x62}),
    row(INQ_EFFECT, {0x63}),
    row(INQ_FLIP, {0x66}),
    row(INQ_ICR, {0x01}),
    row(INQ_AUTO_ICR, {0x51}),
    row(INQ_DISPLAY, {0x15}),
    row(INQ_MUTE, {0x75}),
    row(INQ_CAMERA_ID, {0x22}),
    row(INQ_MEMORY, {0x3F}),
    row(INQ_TITLE_DISPLAY, {0x74}),
    row(INQ_CODE_1B, {0x1B}),
    row(INQ_CODE_1C, {0x1C}),
    row(INQ_PRIVACY_DISPLAY, {0x77}),
    row(INQ_PRIVACY_PANTILT, {0x79}),
    row(INQ_PRIVACY_MONITOR, {0x6F}),
    row(INQ_CODE_02, {0x02}),
    row(INQ_CODE_17, {0x17}),
    row(INQ_CODE_20, {0x20}),
    row(INQ_CODE_21, {0x21}),
    row(INQ_CODE_2D, {0x2D}),
    row(INQ_CODE_31, {0x31}),
    row(INQ_CODE_3B, {0x3B}),
    row(INQ_CODE_50, {0x50}),
    row(INQ_CODE_69, {0x69}),
    row(INQ_CODE_6A, {0x6A}),
    row(INQ_CODE_6B, {0x6B}),
    row(INQ_CODE_6C, {0x6C}),
    row(INQ_CODE_6D, {0x6D}),
    row(INQ_CODE_6E, {0x6E}),
    // The value of the committed control is the parameter byte.
    row(INQ_REGISTER, {0x24}, {lowByte()}),
    row(INQ_MEMSAVE, {0x23}, {lowByte()}),
    row(INQ_PRIVACY_POS, {0x7B}, {lowByte()}),
    row(INQ_CODE_1D, {0x1D}, {lowByte()}),
};
// clang-format on

}  // namespace

std::span<const Row> panels::inquiryRows() {
    return kRows;
}

int GetInquiry(int panel, int control, int event, void *, int, int) {
    return sendRow(panel, control, event, kRows, kInquiry);
}
