/*
 * Describes the optical and digital zoom controls as constant data, with SetCommandZoom as the one
 * callback behind all of them. Each half offers fixed ratios, a stop button and variable-speed
 * drive buttons. Those drive buttons depend on a neighbour: the speed box sends nothing itself,
 * and its value is put into the command when a button is pressed. The digital half also depends on
 * its mode switch, which decides whether its drive controls can be used.
 */
#include "resources/zoom_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Numbers the two groups that hold controls; the third entry of kGroups is only there for the
// space it fills, so it has no name here.
enum Group { G_OPTICAL, G_DIGITAL };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Optical zoom", 0, 0, 1, 1, 3},
    {"Digital zoom", 0, 1, 1, 1, 3},
    {"",             1, 0, 1, 2, 1, 1},  // takes the spare height below the groups
};

// The value is the magnification itself, counted from 1. It is not what the camera receives: the
// hint has the ratio turned into a lens position first.
constexpr RingItem kZoomRatios[] = {
    {"×1", 1},   {"×2", 2},   {"×3", 3},   {"×4", 4},   {"×5", 5},   {"×6", 6},   {"×7", 7},
    {"×8", 8},   {"×9", 9},   {"×10", 10}, {"×11", 11}, {"×12", 12}, {"×13", 13}, {"×14", 14},
    {"×15", 15}, {"×16", 16}, {"×17", 17}, {"×18", 18}, {"×19", 19}, {"×20", 20},
};

// Also counted from 1, so the default of 1 given to the digital ratio ring selects ×1 and not the
// second item.
constexpr RingItem kDigitalZoomRatios[] = {
    {"×1", 1}, {"×2", 2}, {"×3", 3},   {"×4", 4},   {"×5", 5},   {"×6", 6},
    {"×7", 7}, {"×8", 8}, {"×9", 9},   {"×10", 10}, {"×11", 11}, {"×12", 12},
};

// A position is sent as four half-bytes: 0x4000 becomes 47 04 00 00 00, and 0x7AC0 becomes 47 07
// 0A 0C 00. The box starts with the limit of machine type 1, so type 2 needs a higher one to reach
// its full range. Both speeds start at 3, which makes the optical drive bytes 07 23 and 07 33; a
// maximum of 7 keeps the speed within its half-byte. The mode switch starts at 0, combined, which
// is why the digital ratio, ×1/max, speed and variable drive controls start dimmed, while the
// digital stop stays usable.
const ControlDesc kControls[] = {
    at(numeric(ZOOM_POSITION, "position", "Zoom position", SetCommandZoom, G_OPTICAL, 0, 0x4000, 0,
               NumFormat::Hex, "Zoom lens position from the wide end (hex, 0x0000..0x4000 (machine type 1) "
               "or 0x0000..0x7AC0 (machine type 2)); sends 47 0p 0q 0r 0s"), 0, 0),
    at(ring(ZOOM_RATIO, "ratio", "Zoom ratio", SetCommandZoom, G_OPTICAL, kZoomRatios, 1,
            "Optical magnification ×1 .. ×20; sends the zoom position of that ratio (47 0p 0q 0r 0s)"), 0, 1),
    at(button(ZOOM_STOP, "stop", "Zoom stop", SetCommandZoom, G_OPTICAL, "Stops the zoom drive (07 00)"), 1, 0),
    at(button(ZOOM_TELE, "tele", "Zoom tele", SetCommandZoom, G_OPTICAL, "Zooms in at standard speed (07 02)"), 1, 1),
    at(button(ZOOM_WIDE, "wide", "Zoom wide", SetCommandZoom, G_OPTICAL, "Zooms out at standard speed (07 03)"), 1, 2),
    at(numeric(ZOOM_SPEED, "speed", "Zoom speed", SetCommandZoom, G_OPTICAL, 0, 7, 3, NumFormat::Hex,
               "Speed of the variable zoom buttons (hex, 0x0..0x7: slow .. fast); sends nothing itself"), 2, 0),
    at(button(ZOOM_TELE_VARIABLE, "televar", "Zoom tele (variable)", SetCommandZoom, G_OPTICAL,
              "Zooms in at the zoom speed (07 2p)"), 2, 1),
    at(button(ZOOM_WIDE_VARIABLE, "widevar", "Zoom wide (variable)", SetCommandZoom, G_OPTICAL,
              "Zooms out at the zoom speed (07 3p)"), 2, 2),

    at(toggle(ZOOM_DZOOM, "dzoom", "Digital zoom", SetCommandZoom, G_DIGITAL, 0,
              "On: digital zoom enabled (06 02); off: disabled (06 03)"), 0, 0),
    at(toggle(ZOOM_DZOOM_MODE, "dzoommode", "Separate digital zoom", SetCommandZoom, G_DIGITAL, 0,
              "On: separate mode, digital zoom driven on its own (36 01); off: combined with the "
              "optical zoom (36 00), and the digital zoom drive controls are dimmed"), 0, 1),
    at(dimmed(ring(ZOOM_DZOOM_RATIO, "dzoomratio", "Digital zoom ratio", SetCommandZoom, G_DIGITAL,
                   kDigitalZoomRatios, 1,
                   "Digital magnification ×1 .. ×12 (separate mode); sends 46 00 00 0p 0q")), 0, 2),
    at(button(ZOOM_DZOOM_STOP, "dzoomstop", "Digital zoom stop", SetCommandZoom, G_DIGITAL,
              "Stops the digital zoom (06 00)"), 1, 0),
    at(dimmed(button(ZOOM_DZOOM_X1MAX, "dzoomx1max", "Digital zoom ×1/max", SetCommandZoom, G_DIGITAL,
                     "Switches the digital zoom between ×1 and its maximum (06 10)")), 1, 1),
    at(dimmed(numeric(ZOOM_DZOOM_SPEED, "dzoomspeed", "Digital zoom speed", SetCommandZoom, G_DIGITAL,
                      0, 7, 3, NumFormat::Hex,
                      "Speed of the variable digital zoom buttons (hex, 0x0..0x7: slow .. fast); "
                      "sends nothing itself")), 2, 0),
    at(dimmed(button(ZOOM_DZOOM_TELE_VARIABLE, "dzoomtelevar", "Digital zoom tele (variable)", SetCommandZoom,
                     G_DIGITAL, "Digital zoom in at the digital zoom speed (06 2p)")), 2, 1),
    at(dimmed(button(ZOOM_DZOOM_WIDE_VARIABLE, "dzoomwidevar", "Digital zoom wide (variable)", SetCommandZoom,
                     G_DIGITAL, "Digital zoom out at the digital zoom speed (06 3p)")), 2, 2),
};
// clang-format on

}  // namespace

const platform::PanelDesc kZoomPanel{PANEL_ZOOM, "zoom", "Zoom", kControls, kGroups};

}  // namespace resources
