/*
 * Describes the exposure controls as constant tables: ranges, start values, the cell each control
 * takes in its group, and the callback it reports to. The mains selector goes to SelAcFrequence
 * and the rest share SetCommand2A_2, so a new control there also needs its own number and handling
 * in that callback. Two shutter lists lie on one cell, and the mains selector decides which is
 * shown. Most values are sent by their own control, but spot X and Y only hold theirs until the
 * set button sends both. The finished panel description at the end ties the tables to the panel's
 * number.
 */
#include "resources/exposure_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Group numbers for the control table, in the same order as the titled rows of kGroups: G_SPOT is
// 3 and the fourth row is Spot exposure. Inserting or moving a group means changing both places
// alike. The untitled last row holds no controls and so has no name here.
enum Group { G_BRIGHT, G_SHUTTER, G_COMP, G_SPOT, G_APERTURE };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Brightness and backlight", 0, 0, 1, 1, 4},
    {"Shutter",                  0, 1, 1, 1, 4},
    {"Exposure compensation",    1, 0, 1, 1, 4},
    {"Spot exposure",            1, 1, 1, 1, 4},
    {"Aperture",                 2, 0, 1, 1, 4},
    {"",                         3, 0, 1, 2, 1, 1},  // takes the spare height below the groups
};

// Shutter speeds and their position codes, one list per mains frequency.
constexpr RingItem kShutter50Hz[] = {
    {"1/1 s", 0x00},    {"1/2 s", 0x01},    {"1/3 s", 0x02},    {"1/6 s", 0x03},
    {"1/12 s", 0x04},   {"1/25 s", 0x05},   {"1/50 s", 0x06},   {"1/75 s", 0x07},
    {"1/100 s", 0x08},  {"1/120 s", 0x09},  {"1/150 s", 0x0A},  {"1/215 s", 0x0B},
    {"1/300 s", 0x0C},  {"1/425 s", 0x0D},  {"1/600 s", 0x0E},  {"1/1000 s", 0x0F},
    {"1/1250 s", 0x10}, {"1/1750 s", 0x11}, {"1/2500 s", 0x12}, {"1/3500 s", 0x13},
    {"1/6000 s", 0x14}, {"1/10000 s", 0x15},
};

// Runs over the same codes as the 50 Hz list, 0x00 to 0x15, but most codes stand for another time:
// 0x02 is 1/3 s there and 1/4 s here, while 0x08 is 1/100 s in both. A code therefore means a
// speed only together with the mains choice. Both shutter controls start at 0x06, which reads 1/50
// s in one list and 1/60 s in the other.
constexpr RingItem kShutter60Hz[] = {
    {"1/1 s", 0x00},    {"1/2 s", 0x01},    {"1/4 s", 0x02},    {"1/8 s", 0x03},
    {"1/15 s", 0x04},   {"1/30 s", 0x05},   {"1/60 s", 0x06},   {"1/90 s", 0x07},
    {"1/100 s", 0x08},  {"1/125 s", 0x09},  {"1/180 s", 0x0A},  {"1/250 s", 0x0B},
    {"1/350 s", 0x0C},  {"1/500 s", 0x0D},  {"1/725 s", 0x0E},  {"1/1000 s", 0x0F},
    {"1/1500 s", 0x10}, {"1/2000 s", 0x11}, {"1/3000 s", 0x12}, {"1/4000 s", 0x13},
    {"1/6000 s", 0x14}, {"1/10000 s", 0x15},
};

// Value 0 shows the first shutter list (50 Hz), any other value the second.
constexpr RingItem kMains[] = {{"50 Hz", 0}, {"60 Hz", 1}};

// In the hints p, q, r and s are single hex digits, each sent in a byte of its own: brightness
// 0x1F gives 4D 00 00 01 0F, and the spot at X 8, Y 8 fills all four digits of 29 from the two
// fields' start values. Compensation moves 1.5 dB a step around 0x7, so 0x9 is +3 dB. The 60 Hz
// shutter starts hidden because the mains selector starts at 0; if that start value changes,
// hidden() must move to the other shutter control, or the list shown will not match the selector.
const ControlDesc kControls[] = {
    at(numeric(EXP_BRIGHT, "bright", "Brightness", SetCommand2A_2, G_BRIGHT, 0x00, 0x1F, 0x0F, NumFormat::Hex,
               "Brightness position, Bright mode (hex, 0x00..0x1F); sends 4D 00 00 0p 0q"), 0, 0),
    at(button(EXP_BRIGHT_RESET, "brightreset", "Brightness reset", SetCommand2A_2, G_BRIGHT,
              "Back to the default brightness (0D 00)"), 0, 1),
    at(button(EXP_BRIGHT_UP, "brightup", "Brightness up", SetCommand2A_2, G_BRIGHT,
              "Raises the brightness one step (0D 02)"), 0, 2),
    at(button(EXP_BRIGHT_DOWN, "brightdown", "Brightness down", SetCommand2A_2, G_BRIGHT,
              "Lowers the brightness one step (0D 03)"), 0, 3),
    at(toggle(EXP_BACKLIGHT, "backlight", "Backlight compensation", SetCommand2A_2, G_BRIGHT, 0,
              "On: backlight compensation on (33 02); off (33 03)"), 1, 0),
    at(numeric(EXP_RESPONSE, "response", "Exposure response", SetCommand2A_2, G_BRIGHT, 0x01, 0x30, 0x01,
               NumFormat::Hex, "How fast the auto exposure follows a change (hex, 0x01..0x30: fast .. slow); "
               "sends 5D vv"), 1, 1),

    at(ring(EXP_MAINS, "mains", "Mains frequency", SelAcFrequence, G_SHUTTER, kMains, 0,
            "Chooses the shutter speed list of the camera's video frequency; sends nothing"), 0, 0),
    at(ring(EXP_SHUTTER_50HZ, "shutter50", "Shutter speed (50 Hz)", SetCommand2A_2, G_SHUTTER, kShutter50Hz, 0x06,
            "Shutter speed, 50 Hz cameras (Manual or Shutter priority mode); sends 4A 00 00 0p 0q"), 0, 1),
    at(hidden(ring(EXP_SHUTTER_60HZ, "shutter60", "Shutter speed (60 Hz)", SetCommand2A_2, G_SHUTTER, kShutter60Hz,
                   0x06, "Shutter speed, 60 Hz cameras (Manual or Shutter priority mode); sends 4A 00 00 0p 0q")), 0, 1),
    at(button(EXP_SHUTTER_RESET, "shutterreset", "Shutter reset", SetCommand2A_2, G_SHUTTER,
              "Back to the default shutter speed (0A 00)"), 1, 0),
    at(button(EXP_SHUTTER_UP, "shutterup", "Shutter faster", SetCommand2A_2, G_SHUTTER,
              "Makes the shutter one step faster (0A 02)"), 1, 1),
    at(button(EXP_SHUTTER_DOWN, "shutterdown", "Shutter slower", SetCommand2A_2, G_SHUTTER,
              "Makes the shutter one step slower (0A 03)"), 1, 2),
    at(toggle(EXP_SLOW_SHUTTER, "slowshutter", "Auto slow shutter", SetCommand2A_2, G_SHUTTER, 0,
              "On: the shutter may slow down in low light (5A 02); off (5A 03)"), 1, 3),

    at(toggle(EXP_COMP_SWITCH, "compswitch", "Exposure compensation", SetCommand2A_2, G_COMP, 0,
              "On: exposure compensation on (3E 02); off (3E 03)"), 0, 0),
    at(numeric(EXP_COMP, "comp", "Compensation level", SetCommand2A_2, G_COMP, 0x00, 0x0E, 0x07, NumFormat::Hex,
               "Exposure compensation (hex, 0x0..0xE: -10.5 dB .. 0 dB at 0x7 .. +10.5 dB); sends 4E 00 00 0p 0q "
               "whatever the switch"), 0, 1),
    at(button(EXP_COMP_RESET, "compreset", "Compensation reset", SetCommand2A_2, G_COMP,
              "Back to 0 dB (0E 00)"), 1, 0),
    at(button(EXP_COMP_UP, "compup", "Compensation up", SetCommand2A_2, G_COMP,
              "One step brighter (0E 02)"), 1, 1),
    at(button(EXP_COMP_DOWN, "compdown", "Compensation down", SetCommand2A_2, G_COMP,
              "One step darker (0E 03)"), 1, 2),

    at(toggle(EXP_SPOT_SWITCH, "spotswitch", "Spot exposure", SetCommand2A_2, G_SPOT, 0,
              "On: exposure measured at the spot (59 02); off (59 03)"), 0, 0),
    at(button(EXP_SPOT_SET, "spotset", "Spot position set", SetCommand2A_2, G_SPOT,
              "Sends the spot X and Y (29 0p 0q 0r 0s)"), 0, 1),
    at(numeric(EXP_SPOT_X, "spotx", "Spot X", SetCommand2A_2, G_SPOT, 0x0, 0xF, 0x8, NumFormat::Hex,
               "Column of the spot (hex, 0x0..0xF: left .. right); sent by Spot position set"), 1, 0),
    at(numeric(EXP_SPOT_Y, "spoty", "Spot Y", SetCommand2A_2, G_SPOT, 0x0, 0xF, 0x8, NumFormat::Hex,
               "Row of the spot (hex, 0x0..0xF: top .. bottom); sent by Spot position set"), 1, 1),

    at(numeric(EXP_APERTURE, "aperture", "Aperture", SetCommand2A_2, G_APERTURE, 0x0, 0xF, 0x0, NumFormat::Hex,
               "Aperture, the edge enhancement (hex, 0x0..0xF); sends 42 00 00 0p 0q"), 0, 0),
    at(button(EXP_APERTURE_RESET, "aperturereset", "Aperture reset", SetCommand2A_2, G_APERTURE,
              "Back to the default aperture (02 00)"), 0, 1),
    at(button(EXP_APERTURE_UP, "apertureup", "Aperture up", SetCommand2A_2, G_APERTURE,
              "Sharper by one step (02 02)"), 0, 2),
    at(button(EXP_APERTURE_DOWN, "aperturedown", "Aperture down", SetCommand2A_2, G_APERTURE,
              "Softer by one step (02 03)"), 0, 3),
};
// clang-format on

}  // namespace

// The tables above are local to this source file, so other code reaches them through this object
// alone. Controls and groups must come from the same panel, since a control names its group just
// by number.
const platform::PanelDesc kExposurePanel{PANEL_EXPOSURE, "exposure", "Exposure", kControls, kGroups};

}  // namespace resources
