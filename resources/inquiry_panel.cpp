/*
 * Builds the description of the Inquiries tab page: a table of controls, the groups they sit in,
 * and the panel that ties both together for the rest of the resource. A plain inquiry button takes
 * its tool tip from the inquiry table, so the tip follows the table when a code there changes.
 * That path runs from visca::inquiryNamed through frameHint and inquiry into kControls while the
 * program's static objects are being initialised. Sending and decoding are left to the callbacks
 * GetInquiry, InquireAll and InquireAllShow, which the controls merely name.
 */
#include "resources/inquiry_panel.h"

#include <cstdint>
#include <deque>
#include <string>

#include "resources/control_kit.h"
#include "resources/panels.h"
#include "visca/inquiry_table.h"
#include "visca/text.h"

namespace resources {

namespace {

// A group's number is its row in kGroups, from G_POWER = 0 for "Power and lens" to G_ALL = 7 for
// "All inquiries". Insert or move an enumerator and its row together, or the controls end up under
// the wrong title. The place on the page comes from the numbers in the row, not from this order.
enum Group {
    G_POWER,
    G_EXPOSURE,
    G_PICTURE,
    G_GENERAL,
    G_PRIVACY,
    G_FURTHER,
    G_PARAMETER,
    G_ALL,
};

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Power and lens",             0, 0, 1, 1, 2},
    {"White balance and exposure", 0, 1, 2, 1, 2},
    {"Picture",                    0, 2, 1, 1, 2},
    {"General",                    1, 0, 1, 1, 2},
    {"Privacy",                    1, 2, 1, 1, 2},
    {"Further codes",              0, 3, 1, 1, 3},
    {"With a parameter",           1, 3, 1, 1, 1},
    {"All inquiries",              2, 0, 1, 1, 2},
};

// The tool tip of an inquiry control: `before`, then the frame it sends as the inquiry
// table gives it ("8x 09 04 47 FF"), with `parameter` for each parameter byte. The texts
// live as long as the program.
const char *frameHint(const visca::InquiryRow &asked, const char *before = "",
                      const char *parameter = "mm") {
    // A deque keeps its elements where they are when emplace_back adds another, so pointers
    // returned earlier stay good. A vector would move its strings as it grows, and the characters
    // of short ones, stored inside the string object, would move with them. Being local, the deque
    // is made on the first call, in time for the initialisation of kControls.
    static std::deque<std::string> texts;
    std::string text = before;
    // The header byte is 0x80 plus the camera address, and the address can change while the page
    // is open, so the tip keeps the letter x. Nothing is put between `before` and the header: a
    // prefix has to bring its own final space, as "Enter sends " does.
    text += "8x";
    for (std::uint8_t byte : asked.code) {
        // The space goes in front of the byte, which leaves none at the end for the parameters and
        // the terminator to allow for. A row with the code bytes 09 04 47 grows from "8x" to "8x
        // 09", "8x 09 04" and "8x 09 04 47". The row's code must therefore hold neither the header
        // nor the closing FF, or they would show twice.
        text += ' ';
        visca::appendHex2(text, byte);
    }
    // With params 0 the loop adds nothing. A row with the code bytes 09 04 24 and params 1 reads
    // "8x 09 04 24 mm" at this point; with params 2 the same placeholder would stand twice, since
    // one text serves all parameter bytes.
    for (int i = 0; i < asked.params; ++i) {
        text += ' ';
        text += parameter;
    }
    // FF ends a VISCA message, so it comes after the parameters.
    text += " FF";
    // emplace_back returns the element just stored, and c_str() is taken from that one. A pointer
    // into the local `text` would dangle as soon as the function returns. Each call stores a new
    // string without looking for an equal one, which suits a table filled once but not a call
    // repeated while the program runs.
    return texts.emplace_back(std::move(text)).c_str();
}

// Makes the button of an inquiry that needs no value from the user. `name` identifies the control,
// while `asked` is the row found under the inquiry table's own key, and the two spellings differ:
// "zoompos" goes with "zoom-position", "dzoommode" with "digital-zoom" and "dzoomcs" with
// "digital-zoom-mode".
ControlDesc inquiry(int id, const char *name, const char *label, int group,
                    const visca::InquiryRow &asked) {
    // GetInquiry is shared by these buttons and the parameter fields, so the id is what tells it
    // which inquiry was chosen. The tip is the bare frame, without a prefix.
    return button(id, name, label, GetInquiry, group, frameHint(asked));
}

// Filled at run time before the panel is used, because frameHint builds strings; hence const and
// not constexpr. The look-ups by inquiryNamed happen during static initialisation too, so the
// inquiry table must not depend on run-time initialisation in another source file, whose order
// against this one is not fixed. A new inquiry needs an id, a group and a key that the table has.
// The parameter fields start at 0 and take a whole byte, except the privacy mask, which stops at
// 0x17 and so offers 24 masks, 0 to 23.
const ControlDesc kControls[] = {
    // Power and lens
    inquiry(INQ_POWER, "power", "Power?", G_POWER, visca::inquiryNamed("power")),
    inquiry(INQ_ZOOM_POS, "zoompos", "Zoom position?", G_POWER, visca::inquiryNamed("zoom-position")),
    inquiry(INQ_DZOOM_MODE, "dzoommode", "Digital zoom mode?", G_POWER, visca::inquiryNamed("digital-zoom")),
    inquiry(INQ_DZOOM_CS, "dzoomcs", "Digital zoom combine mode?", G_POWER, visca::inquiryNamed("digital-zoom-mode")),
    inquiry(INQ_DZOOM_POS, "dzoompos", "Digital zoom position?", G_POWER, visca::inquiryNamed("digital-zoom-position")),
    inquiry(INQ_FOCUS_MODE, "focusmode", "Focus mode?", G_POWER, visca::inquiryNamed("focus-mode")),
    inquiry(INQ_FOCUS_POS, "focuspos", "Focus position?", G_POWER, visca::inquiryNamed("focus-position")),
    inquiry(INQ_FOCUS_NEAR, "focusnear", "Focus near limit?", G_POWER, visca::inquiryNamed("focus-near-limit")),
    inquiry(INQ_AF_SENS, "afsens", "AF sensitivity?", G_POWER, visca::inquiryNamed("af-sensitivity")),
    inquiry(INQ_AF_MODE, "afmode", "AF mode?", G_POWER, visca::inquiryNamed("af-mode")),
    inquiry(INQ_AF_TIME, "aftime", "AF time setting?", G_POWER, visca::inquiryNamed("af-time")),
    inquiry(INQ_IR_CORRECTION, "ircorrection", "IR correction?", G_POWER, visca::inquiryNamed("ir-correction")),

    // White balance and exposure
    inquiry(INQ_WB_MODE, "wbmode", "White balance mode?", G_EXPOSURE, visca::inquiryNamed("white-balance-mode")),
    inquiry(INQ_R_GAIN, "rgain", "R gain?", G_EXPOSURE, visca::inquiryNamed("r-gain")),
    inquiry(INQ_B_GAIN, "bgain", "B gain?", G_EXPOSURE, visca::inquiryNamed("b-gain")),
    inquiry(INQ_AE_MODE, "aemode", "AE mode?", G_EXPOSURE, visca::inquiryNamed("ae-mode")),
    inquiry(INQ_SLOW_SHUTTER, "slowshutter", "Slow shutter mode?", G_EXPOSURE, visca::inquiryNamed("slow-shutter")),
    inquiry(INQ_SHUTTER_POS, "shutterpos", "Shutter position?", G_EXPOSURE, visca::inquiryNamed("shutter-position")),
    inquiry(INQ_IRIS_POS, "irispos", "Iris position?", G_EXPOSURE, visca::inquiryNamed("iris-position")),
    inquiry(INQ_GAIN_POS, "gainpos", "Gain position?", G_EXPOSURE, visca::inquiryNamed("gain-position")),
    inquiry(INQ_GAIN_LIMIT, "gainlimit", "Gain limit?", G_EXPOSURE, visca::inquiryNamed("gain-limit")),
    inquiry(INQ_BRIGHT_POS, "brightpos", "Bright position?", G_EXPOSURE, visca::inquiryNamed("bright-position")),
    inquiry(INQ_EXPCOMP_MODE, "expcompmode", "Exposure comp. mode?", G_EXPOSURE, visca::inquiryNamed("exposure-compensation")),
    inquiry(INQ_EXPCOMP_POS, "expcomppos", "Exposure comp. position?", G_EXPOSURE, visca::inquiryNamed("exposure-compensation-position")),
    inquiry(INQ_BACKLIGHT, "backlight", "Backlight mode?", G_EXPOSURE, visca::inquiryNamed("backlight")),
    inquiry(INQ_SPOT_AE_MODE, "spotaemode", "Spot AE mode?", G_EXPOSURE, visca::inquiryNamed("spot-ae")),
    inquiry(INQ_SPOT_AE_POS, "spotaepos", "Spot AE position?", G_EXPOSURE, visca::inquiryNamed("spot-ae-position")),
    inquiry(INQ_AE_RESPONSE, "aeresponse", "Exposure response?", G_EXPOSURE, visca::inquiryNamed("exposure-response")),
    inquiry(INQ_WD_MODE, "wdmode", "Wide dynamic mode?", G_EXPOSURE, visca::inquiryNamed("wide-dynamic")),

    // Picture
    inquiry(INQ_APERTURE, "aperture", "Aperture?", G_PICTURE, visca::inquiryNamed("aperture")),
    inquiry(INQ_HR_MODE, "hrmode", "High resolution mode?", G_PICTURE, visca::inquiryNamed("high-resolution")),
    inquiry(INQ_NR, "nr", "Noise reduction?", G_PICTURE, visca::inquiryNamed("noise-reduction")),
    inquiry(INQ_GAMMA, "gamma", "Gamma?", G_PICTURE, visca::inquiryNamed("gamma")),
    inquiry(INQ_HIGH_SENS, "highsens", "High sensitivity?", G_PICTURE, visca::inquiryNamed("high-sensitivity")),
    inquiry(INQ_CHROMA_SUPPRESS, "chromasuppress", "Chroma suppress?", G_PICTURE, visca::inquiryNamed("chroma-suppress")),
    inquiry(INQ_MIRROR, "mirror", "Mirror mode?", G_PICTURE, visca::inquiryNamed("mirror")),
    inquiry(INQ_FREEZE, "freeze", "Freeze mode?", G_PICTURE, visca::inquiryNamed("freeze")),
    inquiry(INQ_EFFECT, "effect", "Picture effect?", G_PICTURE, visca::inquiryNamed("picture-effect")),
    inquiry(INQ_FLIP, "flip", "Picture flip?", G_PICTURE, visca::inquiryNamed("flip")),
    inquiry(INQ_ICR, "icr", "IR cut removal mode?", G_PICTURE, visca::inquiryNamed("ir-cut-removal")),
    inquiry(INQ_AUTO_ICR, "autoicr", "Auto IR cut removal?", G_PICTURE, visca::inquiryNamed("auto-ir-cut-removal")),

    // General
    inquiry(INQ_DISPLAY, "display", "Display mode?", G_GENERAL, visca::inquiryNamed("display")),
    inquiry(INQ_MUTE, "mute", "Mute mode?", G_GENERAL, visca::inquiryNamed("mute")),
    inquiry(INQ_CAMERA_ID, "cameraid", "Camera ID?", G_GENERAL, visca::inquiryNamed("camera-id")),
    inquiry(INQ_MEMORY, "memory", "Memory?", G_GENERAL, visca::inquiryNamed("memory")),
    inquiry(INQ_TITLE_DISPLAY, "titledisplay", "Title display?", G_GENERAL, visca::inquiryNamed("title-display")),
    inquiry(INQ_CODE_1B, "code1b", "Code 1B?", G_GENERAL, visca::inquiryNamed("code-1b")),
    inquiry(INQ_CODE_1C, "code1c", "Code 1C?", G_GENERAL, visca::inquiryNamed("code-1c")),

    // Privacy
    inquiry(INQ_PRIVACY_DISPLAY, "privacydisplay", "Privacy display?", G_PRIVACY, visca::inquiryNamed("privacy-display")),
    inquiry(INQ_PRIVACY_PANTILT, "privacypantilt", "Privacy pan-tilt?", G_PRIVACY, visca::inquiryNamed("privacy-pan-tilt")),
    inquiry(INQ_PRIVACY_MONITOR, "privacymonitor", "Privacy monitor?", G_PRIVACY, visca::inquiryNamed("privacy-monitor")),

    // Further codes
    inquiry(INQ_CODE_02, "code02", "Code 02?", G_FURTHER, visca::inquiryNamed("code-02")),
    inquiry(INQ_CODE_17, "code17", "Code 17?", G_FURTHER, visca::inquiryNamed("code-17")),
    inquiry(INQ_CODE_20, "code20", "Code 20?", G_FURTHER, visca::inquiryNamed("code-20")),
    inquiry(INQ_CODE_21, "code21", "Code 21?", G_FURTHER, visca::inquiryNamed("code-21")),
    inquiry(INQ_CODE_2D, "code2d", "Code 2D?", G_FURTHER, visca::inquiryNamed("code-2d")),
    inquiry(INQ_CODE_31, "code31", "Code 31?", G_FURTHER, visca::inquiryNamed("code-31")),
    inquiry(INQ_CODE_3B, "code3b", "Code 3B?", G_FURTHER, visca::inquiryNamed("code-3b")),
    inquiry(INQ_CODE_50, "code50", "Code 50?", G_FURTHER, visca::inquiryNamed("code-50")),
    inquiry(INQ_CODE_69, "code69", "Code 69?", G_FURTHER, visca::inquiryNamed("code-69")),
    inquiry(INQ_CODE_6A, "code6a", "Code 6A?", G_FURTHER, visca::inquiryNamed("code-6a")),
    inquiry(INQ_CODE_6B, "code6b", "Code 6B?", G_FURTHER, visca::inquiryNamed("code-6b")),
    inquiry(INQ_CODE_6C, "code6c", "Code 6C?", G_FURTHER, visca::inquiryNamed("code-6c")),
    inquiry(INQ_CODE_6D, "code6d", "Code 6D?", G_FURTHER, visca::inquiryNamed("code-6d")),
    inquiry(INQ_CODE_6E, "code6e", "Code 6E?", G_FURTHER, visca::inquiryNamed("code-6e")),

    // With a parameter: Enter sends the inquiry with the low byte of the value
    hexByte(INQ_REGISTER, "register", "Register value of register", GetInquiry, G_PARAMETER, 0,
            frameHint(visca::inquiryNamed("register"), "Register number (hex, 0x00..0xFF); Enter sends ", "mm")),
    hexByte(INQ_MEMSAVE, "memsave", "Memory-save data at address", GetInquiry, G_PARAMETER, 0,
            frameHint(visca::inquiryNamed("memory-save"), "Memory-save address (hex, 0x00..0xFF); Enter sends ", "0X")),
    numeric(INQ_PRIVACY_POS, "privacypos", "Privacy mask position of mask", GetInquiry, G_PARAMETER, 0, 0x17, 0,
            NumFormat::Hex, frameHint(visca::inquiryNamed("privacy-position"), "Mask number (hex, 0x00..0x17, as on the Privacy page); Enter sends ", "mm")),
    hexByte(INQ_CODE_1D, "code1d", "Code 1D for value", GetInquiry, G_PARAMETER, 0,
            frameHint(visca::inquiryNamed("code-1d"), "Value (hex, 0x00..0xFF); Enter sends ", "0X")),

    // Inquire all
    button(INQ_ALL, "all", "Inquire all", InquireAll, G_ALL,
           "Asks the selected camera every inquiry, one at a time, each waiting for its answer or 1 s; the answers show in the Inquire all window"),
    button(INQ_ALL_SHOW, "allshow", "Answers and comparison...", InquireAllShow, G_ALL,
           "Shows the Inquire all window (answers, snapshots, comparison with a golden snapshot) without asking anything"),
};
// clang-format on

}  // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declaration in panels.h is what lets the list of all panels take its address, so that include
// must stay. The definition has to follow kControls, since objects of one file are initialised
// from top to bottom. Where the tab stands is decided by kTabPages, which puts this page after
// Other settings although its resource number is lower.
const platform::PanelDesc kInquiryPanel{PANEL_INQUIRY, "inquiry", "Inquiries", kControls, kGroups};

}  // namespace resources
