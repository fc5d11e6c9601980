/*
 * Describes two panels, the general settings and the privacy masks, each with its own control
 * table, group table and callback. On the general panel the switches act by themselves, while the
 * combined position, the data write and the title settings are collected in fields first and sent
 * by a button. The title work is split over three groups, each with its own line number, so
 * choosing a line in one does not change the others. The privacy controls are laid out like
 * working ones but go no further than a connection check. Control numbers start at 2 in both
 * panels, so a number means something only together with its panel.
 */
#include "resources/general_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Same order as the rows of kGroups: G_CHARS is 4, the row Title characters. These numbers apply
// to the general panel only; the privacy table has one group and writes 0.
enum Group { G_PICTURE, G_DATA, G_POSITION, G_DISPLAY, G_CHARS, G_ATTRS };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Picture and lens",         0, 0, 1, 1, 2},
    {"Camera ID and data write", 0, 1, 1, 1, 1},
    {"Zoom and focus position",  0, 2, 1, 1, 1},
    {"Title display",            0, 3, 1, 1, 1},
    {"Title characters",         1, 0, 1, 3, 5},
    {"Title attributes",         1, 3, 1, 1, 1},
};

// The second value of each pair is the code sent as vv, so Sepia goes out as 8x 01 04 63 03 FF.
// Reordering the rows must leave each code with its name.
constexpr RingItem kEffects[] = {
    {"Off", 0x00}, {"Pastel", 0x01}, {"Negative art", 0x02}, {"Sepia", 0x03},
    {"Black and white", 0x04}, {"Solarize", 0x05}, {"Mosaic", 0x06}, {"Slim", 0x07},
    {"Stretch", 0x08},
};

// Codes for the byte cc of the title attributes.
constexpr RingItem kColours[] = {
    {"White", 0x00}, {"Yellow", 0x01}, {"Violet", 0x02}, {"Red", 0x03},
    {"Cyan", 0x04},  {"Green", 0x05},  {"Blue", 0x06},
};

// Codes for the byte bb, which follows the colour in the same frame.
constexpr RingItem kBlink[] = {{"Steady", 0x00}, {"Blinking", 0x01}};

constexpr const char *kCharHint =
    "Title character code of the camera (hex, 0x00..0xFF); sent by Set title characters";

// Builds one of the twenty character fields; n counts from 0 while the names and labels count from
// 1. It relies on the character numbers being consecutive, so n = 19 gives GENERAL_TITLE_CHAR20. n
// must stay within 0 to 19, or the number runs into the controls that follow.
constexpr ControlDesc character(int n, const char *name, const char *label) {
    // Five fields to a row, below row 0, which holds the line number and the set button. Character
    // 8 has n = 7 and lands in row 1 + 7 / 5 = 2, column 7 % 5 = 2.
    return at(hexByte(GENERAL_TITLE_CHAR1 + n, name, label, SetCommandGeneral, G_CHARS, 0, kCharHint),
              1 + n / 5, n % 5);
}

const ControlDesc kControls[] = {
    toggle(GENERAL_FLIP,    "flip",    "Picture flip", SetCommandGeneral, G_PICTURE, 0, "On 8x 01 04 66 02 FF, off 66 03"),
    toggle(GENERAL_MIRROR,  "mirror",  "Mirror",       SetCommandGeneral, G_PICTURE, 0, "On 8x 01 04 61 02 FF, off 61 03"),
    toggle(GENERAL_FREEZE,  "freeze",  "Freeze",       SetCommandGeneral, G_PICTURE, 0, "On 8x 01 04 62 02 FF, off 62 03"),
    ring(GENERAL_EFFECT,    "effect",  "Picture effect", SetCommandGeneral, G_PICTURE, kEffects, 0x00, "8x 01 04 63 vv FF, vv = effect code"),
    toggle(GENERAL_MUTE,    "mute",    "Mute",         SetCommandGeneral, G_PICTURE, 0, "On 8x 01 04 75 02 FF, off 75 03"),
    button(GENERAL_MUTE_TOGGLE, "mutetoggle", "Switch mute over", SetCommandGeneral, G_PICTURE, "8x 01 04 75 10 FF"),
    toggle(GENERAL_DISPLAY, "display", "On-screen display", SetCommandGeneral, G_PICTURE, 0, "On 8x 01 04 15 02 FF, off 15 03"),
    button(GENERAL_DISPLAY_TOGGLE, "displaytoggle", "Switch display over", SetCommandGeneral, G_PICTURE, "8x 01 04 15 10 FF"),
    button(GENERAL_LENS_INIT, "lensinit", "Initialise lens", SetCommandGeneral, G_PICTURE, "8x 01 04 19 01 FF"),

    hexWord(GENERAL_CAMERA_ID,   "cameraid",   "Camera ID",          SetCommandGeneral, G_DATA, 0, "Camera ID (hex, 0x0000..0xFFFF); Enter sends 8x 01 04 22 0p 0q 0r 0s FF"),
    hexWord(GENERAL_DATA_FIRST,  "datafirst",  "First data value",   SetCommandGeneral, G_DATA, 0, "Data value (hex, 0x0000..0xFFFF); sent as two whole bytes by Write data values"),
    hexWord(GENERAL_DATA_SECOND, "datasecond", "Second data value",  SetCommandGeneral, G_DATA, 0, "Data value (hex, 0x0000..0xFFFF); sent as two whole bytes by Write data values"),
    button(GENERAL_DATA_WRITE,   "datawrite",  "Write data values",  SetCommandGeneral, G_DATA, "8x 01 04 23 AH AL BH BL FF (whole bytes; an FF byte goes out as it is)"),

    numeric(GENERAL_ZOOM_POS,  "zoompos",  "Combined zoom position",  SetCommandGeneral, G_POSITION, 0, 0x7AC0, 0, NumFormat::Hex,
            "Zoom position sent with the focus (hex, 0x0000..0x7AC0 (machine type 1) or 0x0000..0xFFFF (machine type 2)); "
            "reaches further than the Zoom page's position, as this frame also carries digital zoom positions"),
    numeric(GENERAL_FOCUS_POS, "focuspos", "Combined focus position", SetCommandGeneral, G_POSITION, 0x1000, 0xD000, 0x1000, NumFormat::Hex,
            "Focus position sent with the zoom (hex, 0x1000..0xD000 on both machine types); the machine menu resets it to 0x1000"),
    button(GENERAL_ZOOMFOCUS_SET, "zoomfocusset", "Set zoom and focus", SetCommandGeneral, G_POSITION, "8x 01 04 47 0p 0q 0r 0s 0t 0u 0v 0w FF"),

    numeric(GENERAL_DISPLAY_LINE, "displayline", "Display line", SetCommandGeneral, G_DISPLAY, 0, 0xA, 1, NumFormat::Hex,
            "Title line that Show title line and Clear title line act on (hex, 0x0..0xA)"),
    toggle(GENERAL_TITLE_DISPLAY, "titledisplay", "Show title line", SetCommandGeneral, G_DISPLAY, 0, "On 8x 01 04 74 2m FF, off 74 3m FF (m = display line)"),
    button(GENERAL_TITLE_CLEAR, "titleclear", "Clear title line", SetCommandGeneral, G_DISPLAY, "8x 01 04 74 1m FF (m = display line)"),

    at(numeric(GENERAL_TITLE_LINE, "titleline", "Characters line", SetCommandGeneral, G_CHARS, 0, 0xA, 1,
               NumFormat::Hex, "Title line that the characters go to (hex, 0x0..0xA)"), 0, 0),
    character(0,  "char1",  "Character 1"),  character(1,  "char2",  "Character 2"),
    character(2,  "char3",  "Character 3"),  character(3,  "char4",  "Character 4"),
    character(4,  "char5",  "Character 5"),  character(5,  "char6",  "Character 6"),
    character(6,  "char7",  "Character 7"),  character(7,  "char8",  "Character 8"),
    character(8,  "char9",  "Character 9"),  character(9,  "char10", "Character 10"),
    character(10, "char11", "Character 11"), character(11, "char12", "Character 12"),
    character(12, "char13", "Character 13"), character(13, "char14", "Character 14"),
    character(14, "char15", "Character 15"), character(15, "char16", "Character 16"),
    character(16, "char17", "Character 17"), character(17, "char18", "Character 18"),
    character(18, "char19", "Character 19"), character(19, "char20", "Character 20"),
    at(button(GENERAL_TITLE_SET, "titleset", "Set title characters", SetCommandGeneral, G_CHARS,
              "Two frames back to back: 8x 01 04 73 2m c1..c10 FF and 73 3m c11..c20 FF"), 0, 1),

    numeric(GENERAL_ATTR_LINE, "attrline", "Attributes line", SetCommandGeneral, G_ATTRS, 0, 0xA, 1, NumFormat::Hex,
            "Title line that the attributes go to (hex, 0x0..0xA)"),
    numeric(GENERAL_ATTR_POSITION, "attrposition", "Horizontal position", SetCommandGeneral, G_ATTRS, 0, 0x17, 0, NumFormat::Hex,
            "Characters from the left where the title line starts (hex, 0x00..0x17)"),
    ring(GENERAL_ATTR_COLOUR, "attrcolour", "Title colour", SetCommandGeneral, G_ATTRS, kColours, 0x00,
         "Colour of the title line; sent as cc by Set title attributes"),
    ring(GENERAL_ATTR_BLINK,  "attrblink",  "Title blink",  SetCommandGeneral, G_ATTRS, kBlink, 0x00,
         "Steady or blinking title line; sent as bb by Set title attributes"),
    button(GENERAL_ATTR_SET, "attrset", "Set title attributes", SetCommandGeneral, G_ATTRS,
           "8x 01 04 73 1m 00 hh cc bb 00 00 00 00 00 00 FF"),
};

// The title tells the user that these controls have no effect on the camera yet, so it has to
// change once they send something.
constexpr platform::GroupDesc kPrivacyGroups[] = {
    {"Privacy masks (these controls only check the connection)", 0, 0, 1, 1, 2, 1},
};

// Shared by three of the four privacy controls; the mask number repeats the wording in its own
// hint because it also states its range.
constexpr const char *kGuardOnly = "Only checks the connection: nothing is sent yet";

// In these calls the first 0 after the callback is the group, the only one in kPrivacyGroups; the
// next number is the minimum of the mask field or the start state of the switch. The range 0x00 to
// 0x17 allows 24 masks.
const ControlDesc kPrivacyControls[] = {
    numeric(PRIVACY_MASK, "mask", "Mask number", SetCommandPrivacy, 0, 0, 0x17, 0, NumFormat::Hex,
            "Privacy mask (hex, 0x00..0x17); only checks the connection: nothing is sent yet"),
    toggle(PRIVACY_DISPLAY, "display", "Show masks", SetCommandPrivacy, 0, 0, kGuardOnly),
    button(PRIVACY_SET, "set", "Set mask", SetCommandPrivacy, 0, kGuardOnly),
    button(PRIVACY_CLEAR, "clear", "Clear mask", SetCommandPrivacy, 0, kGuardOnly),
};
// clang-format on

}  // namespace

// Must be given the general groups: its controls use group numbers up to 5, which the single
// privacy group could not hold.
const platform::PanelDesc kGeneralPanel{PANEL_GENERAL, "general", "General", kControls, kGroups};
const platform::PanelDesc kPrivacyPanel{PANEL_PRIVACY, "privacy", "Privacy", kPrivacyControls,
                                        kPrivacyGroups};

}  // namespace resources
