#include "resources/inquiry_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

enum Group { G_POWER, G_EXPOSURE, G_PICTURE, G_GENERAL, G_PRIVACY, G_FURTHER, G_PARAMETER };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Power and lens",             0, 0, 1, 1, 2},
    {"White balance and exposure", 0, 1, 2, 1, 2},
    {"Picture",                    0, 2, 1, 1, 2},
    {"General",                    1, 0, 1, 1, 2},
    {"Privacy",                    1, 2, 1, 1, 2},
    {"Further codes",              0, 3, 1, 1, 3},
    {"With a parameter",           1, 3, 1, 1, 1},
};

constexpr ControlDesc inquiry(int id, const char *name, const char *label, int group, const char *frame) {
    return button(id, name, label, GetInquiry, group, frame);
}

const ControlDesc kControls[] = {
    // Power and lens
    inquiry(INQ_POWER, "power", "Power?", G_POWER, "8x 09 04 00 FF"),
    inquiry(INQ_ZOOM_POS, "zoompos", "Zoom position?", G_POWER, "8x 09 04 47 FF"),
    inquiry(INQ_DZOOM_MODE, "dzoommode", "Digital zoom mode?", G_POWER, "8x 09 04 06 FF"),
    inquiry(INQ_DZOOM_CS, "dzoomcs", "Digital zoom combine mode?", G_POWER, "8x 09 04 36 FF"),
    inquiry(INQ_DZOOM_POS, "dzoompos", "Digital zoom position?", G_POWER, "8x 09 04 46 FF"),
    inquiry(INQ_FOCUS_MODE, "focusmode", "Focus mode?", G_POWER, "8x 09 04 38 FF"),
    inquiry(INQ_FOCUS_POS, "focuspos", "Focus position?", G_POWER, "8x 09 04 48 FF"),
    inquiry(INQ_FOCUS_NEAR, "focusnear", "Focus near limit?", G_POWER, "8x 09 04 28 FF"),
    inquiry(INQ_AF_SENS, "afsens", "AF sensitivity?", G_POWER, "8x 09 04 58 FF"),
    inquiry(INQ_AF_MODE, "afmode", "AF mode?", G_POWER, "8x 09 04 57 FF"),
    inquiry(INQ_AF_TIME, "aftime", "AF time setting?", G_POWER, "8x 09 04 27 FF"),
    inquiry(INQ_IR_CORRECTION, "ircorrection", "IR correction?", G_POWER, "8x 09 04 11 FF"),

    // White balance and exposure
    inquiry(INQ_WB_MODE, "wbmode", "White balance mode?", G_EXPOSURE, "8x 09 04 35 FF"),
    inquiry(INQ_R_GAIN, "rgain", "R gain?", G_EXPOSURE, "8x 09 04 43 FF"),
    inquiry(INQ_B_GAIN, "bgain", "B gain?", G_EXPOSURE, "8x 09 04 44 FF"),
    inquiry(INQ_AE_MODE, "aemode", "AE mode?", G_EXPOSURE, "8x 09 04 39 FF"),
    inquiry(INQ_SLOW_SHUTTER, "slowshutter", "Slow shutter mode?", G_EXPOSURE, "8x 09 04 5A FF"),
    inquiry(INQ_SHUTTER_POS, "shutterpos", "Shutter position?", G_EXPOSURE, "8x 09 04 4A FF"),
    inquiry(INQ_IRIS_POS, "irispos", "Iris position?", G_EXPOSURE, "8x 09 04 4B FF"),
    inquiry(INQ_GAIN_POS, "gainpos", "Gain position?", G_EXPOSURE, "8x 09 04 4C FF"),
    inquiry(INQ_GAIN_LIMIT, "gainlimit", "Gain limit?", G_EXPOSURE, "8x 09 04 2C FF"),
    inquiry(INQ_BRIGHT_POS, "brightpos", "Bright position?", G_EXPOSURE, "8x 09 04 4D FF"),
    inquiry(INQ_EXPCOMP_MODE, "expcompmode", "Exposure comp. mode?", G_EXPOSURE, "8x 09 04 3E FF"),
    inquiry(INQ_EXPCOMP_POS, "expcomppos", "Exposure comp. position?", G_EXPOSURE, "8x 09 04 4E FF"),
    inquiry(INQ_BACKLIGHT, "backlight", "Backlight mode?", G_EXPOSURE, "8x 09 04 33 FF"),
    inquiry(INQ_SPOT_AE_MODE, "spotaemode", "Spot AE mode?", G_EXPOSURE, "8x 09 04 59 FF"),
    inquiry(INQ_SPOT_AE_POS, "spotaepos", "Spot AE position?", G_EXPOSURE, "8x 09 04 29 FF"),
    inquiry(INQ_AE_RESPONSE, "aeresponse", "Exposure response?", G_EXPOSURE, "8x 09 04 5D FF"),
    inquiry(INQ_WD_MODE, "wdmode", "Wide dynamic mode?", G_EXPOSURE, "8x 09 04 3D FF"),

    // Picture
    inquiry(INQ_APERTURE, "aperture", "Aperture?", G_PICTURE, "8x 09 04 42 FF"),
    inquiry(INQ_HR_MODE, "hrmode", "High resolution mode?", G_PICTURE, "8x 09 04 52 FF"),
    inquiry(INQ_NR, "nr", "Noise reduction?", G_PICTURE, "8x 09 04 53 FF"),
    inquiry(INQ_GAMMA, "gamma", "Gamma?", G_PICTURE, "8x 09 04 5B FF"),
    inquiry(INQ_HIGH_SENS, "highsens", "High sensitivity?", G_PICTURE, "8x 09 04 5E FF"),
    inquiry(INQ_CHROMA_SUPPRESS, "chromasuppress", "Chroma suppress?", G_PICTURE, "8x 09 04 5F FF"),
    inquiry(INQ_MIRROR, "mirror", "Mirror mode?", G_PICTURE, "8x 09 04 61 FF"),
    inquiry(INQ_FREEZE, "freeze", "Freeze mode?", G_PICTURE, "8x 09 04 62 FF"),
    inquiry(INQ_EFFECT, "effect", "Picture effect?", G_PICTURE, "8x 09 04 63 FF"),
    inquiry(INQ_FLIP, "flip", "Picture flip?", G_PICTURE, "8x 09 04 66 FF"),
    inquiry(INQ_ICR, "icr", "IR cut removal mode?", G_PICTURE, "8x 09 04 01 FF"),
    inquiry(INQ_AUTO_ICR, "autoicr", "Auto IR cut removal?", G_PICTURE, "8x 09 04 51 FF"),

    // General
    inquiry(INQ_DISPLAY, "display", "Display mode?", G_GENERAL, "8x 09 04 15 FF"),
    inquiry(INQ_MUTE, "mute", "Mute mode?", G_GENERAL, "8x 09 04 75 FF"),
    inquiry(INQ_CAMERA_ID, "cameraid", "Camera ID?", G_GENERAL, "8x 09 04 22 FF"),
    inquiry(INQ_MEMORY, "memory", "Memory?", G_GENERAL, "8x 09 04 3F FF"),
    inquiry(INQ_TITLE_DISPLAY, "titledisplay", "Title display?", G_GENERAL, "8x 09 04 74 FF"),
    inquiry(INQ_CODE_1B, "code1b", "Code 1B?", G_GENERAL, "8x 09 04 1B FF"),
    inquiry(INQ_CODE_1C, "code1c", "Code 1C?", G_GENERAL, "8x 09 04 1C FF"),

    // Privacy
    inquiry(INQ_PRIVACY_DISPLAY, "privacydisplay", "Privacy display?", G_PRIVACY, "8x 09 04 77 FF"),
    inquiry(INQ_PRIVACY_PANTILT, "privacypantilt", "Privacy pan-tilt?", G_PRIVACY, "8x 09 04 79 FF"),
    inquiry(INQ_PRIVACY_MONITOR, "privacymonitor", "Privacy monitor?", G_PRIVACY, "8x 09 04 6F FF"),

    // Further codes
    inquiry(INQ_CODE_02, "code02", "Code 02?", G_FURTHER, "8x 09 04 02 FF"),
    inquiry(INQ_CODE_17, "code17", "Code 17?", G_FURTHER, "8x 09 04 17 FF"),
    inquiry(INQ_CODE_20, "code20", "Code 20?", G_FURTHER, "8x 09 04 20 FF"),
    inquiry(INQ_CODE_21, "code21", "Code 21?", G_FURTHER, "8x 09 04 21 FF"),
    inquiry(INQ_CODE_2D, "code2d", "Code 2D?", G_FURTHER, "8x 09 04 2D FF"),
    inquiry(INQ_CODE_31, "code31", "Code 31?", G_FURTHER, "8x 09 04 31 FF"),
    inquiry(INQ_CODE_3B, "code3b", "Code 3B?", G_FURTHER, "8x 09 04 3B FF"),
    inquiry(INQ_CODE_50, "code50", "Code 50?", G_FURTHER, "8x 09 04 50 FF"),
    inquiry(INQ_CODE_69, "code69", "Code 69?", G_FURTHER, "8x 09 04 69 FF"),
    inquiry(INQ_CODE_6A, "code6a", "Code 6A?", G_FURTHER, "8x 09 04 6A FF"),
    inquiry(INQ_CODE_6B, "code6b", "Code 6B?", G_FURTHER, "8x 09 04 6B FF"),
    inquiry(INQ_CODE_6C, "code6c", "Code 6C?", G_FURTHER, "8x 09 04 6C FF"),
    inquiry(INQ_CODE_6D, "code6d", "Code 6D?", G_FURTHER, "8x 09 04 6D FF"),
    inquiry(INQ_CODE_6E, "code6e", "Code 6E?", G_FURTHER, "8x 09 04 6E FF"),

    // With a parameter: Enter sends the inquiry with the low byte of the value
    hexByte(INQ_REGISTER, "register", "Register value of register", GetInquiry, G_PARAMETER, 0,
            "Register number (hex, 0x00..0xFF); Enter sends 8x 09 04 24 mm FF"),
    hexByte(INQ_MEMSAVE, "memsave", "Memory-save data at address", GetInquiry, G_PARAMETER, 0,
            "Memory-save address (hex, 0x00..0xFF); Enter sends 8x 09 04 23 0X FF"),
    numeric(INQ_PRIVACY_POS, "privacypos", "Privacy mask position of mask", GetInquiry, G_PARAMETER, 0, 0x17, 0,
            NumFormat::Hex, "Mask number (hex, 0x00..0x17, as on the Privacy page); Enter sends 8x 09 04 7B mm FF"),
    hexByte(INQ_CODE_1D, "code1d", "Code 1D for value", GetInquiry, G_PARAMETER, 0,
            "Value (hex, 0x00..0xFF); Enter sends 8x 09 04 1D 0X FF"),
};
// clang-format on

}  // namespace

const platform::PanelDesc kInquiryPanel{PANEL_INQUIRY, "inquiry", "Inquiries", kControls, kGroups};

}  // namespace resources
