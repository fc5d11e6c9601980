/*
 * Describes the focus controls in three groups: the drive and positions, the auto-focus settings,
 * and the repeated focus run-in. The first two groups share SetCommandFocus, while the run-in has
 * a callback for its switch and another for its timer. Some fields send nothing themselves and
 * supply a value to a button instead: the speed to the two variable drives, and the two AF times
 * to their set button. The run-in's cycle count and its two result lines have no callback, so they
 * serve as storage and display for other code.
 */
#include "resources/focus_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// These numbers follow the titled rows of kGroups, so G_RUNIN, 2, is the third row. Keep both in
// the same order, or controls end up under the wrong title.
enum Group { G_FOCUS, G_AUTO, G_RUNIN };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Focus",         0, 0, 1, 1, 3},
    {"Auto focus",    0, 1, 1, 1, 3},
    {"Focus run-in",  0, 2, 1, 1, 1},
    {"",              1, 0, 1, 3, 1, 1},  // takes the spare height below the groups
};

// The rows are ordered by layout, not by control number, so moving a row is harmless but
// renumbering is not. The speed fills the last digit of the variable drive commands: at its start
// value 3 they are 08 23 for far and 08 33 for near. A near limit of 0x80 means position 0x8000
// and goes out as 28 08 00 00 00. Manual focus sends 03 for on and 02 for off, the reverse of AF
// sensitivity. The two Normal AF switches stand for one setting and must start alike. The run-in
// timer starts disabled, with an interval of 1000 ms.
const ControlDesc kControls[] = {
    at(button(FOCUS_STOP, "stop", "Focus stop", SetCommandFocus, G_FOCUS, "Stops the focus drive (08 00)"), 0, 0),
    at(button(FOCUS_FAR,  "far",  "Focus far",  SetCommandFocus, G_FOCUS, "Focuses farther at standard speed (08 02)"), 0, 1),
    at(button(FOCUS_NEAR, "near", "Focus near", SetCommandFocus, G_FOCUS, "Focuses nearer at standard speed (08 03)"), 0, 2),
    at(numeric(FOCUS_SPEED, "speed", "Focus speed", SetCommandFocus, G_FOCUS, 0, 7, 3, NumFormat::Hex,
               "Speed of the variable focus buttons (hex, 0x0..0x7: slow .. fast); sends nothing itself"), 1, 0),
    at(button(FOCUS_FAR_VARIABLE,  "farvar",  "Focus far (variable)",  SetCommandFocus, G_FOCUS,
              "Focuses farther at the focus speed (08 2p)"), 1, 1),
    at(button(FOCUS_NEAR_VARIABLE, "nearvar", "Focus near (variable)", SetCommandFocus, G_FOCUS,
              "Focuses nearer at the focus speed (08 3p)"), 1, 2),
    at(numeric(FOCUS_POSITION, "position", "Focus position", SetCommandFocus, G_FOCUS, 0x1000, 0xD000, 0x1000,
               NumFormat::Hex, "Focus lens position from infinity to the nearest (hex, 0x1000..0xD000, the "
               "range of both machine types); sends 48 0p 0q 0r 0s"), 2, 0),
    at(numeric(FOCUS_NEAR_LIMIT, "nearlimit", "Focus near limit", SetCommandFocus, G_FOCUS, 0x10, 0xD0, 0x10,
               NumFormat::Hex, "Upper byte of the nearest focus position allowed (hex, 0x10..0xD0, as the "
               "focus position 0x1000..0xD000; lower byte always 00); sends 28 0p 0q 00 00"), 2, 1),

    at(toggle(FOCUS_MANUAL, "manual", "Manual focus", SetCommandFocus, G_AUTO, 0,
              "On: manual focus (38 03); off: auto focus (38 02)"), 0, 0),
    at(button(FOCUS_AUTO_MANUAL, "automanual", "Auto/manual toggle", SetCommandFocus, G_AUTO,
              "Switches between auto and manual focus (38 10)"), 0, 1),
    at(button(FOCUS_ONE_PUSH, "onepush", "One-push focus", SetCommandFocus, G_AUTO,
              "Focuses once and holds (18 01)"), 0, 2),
    at(toggle(FOCUS_AF_SENSITIVITY, "afsensitivity", "Normal AF sensitivity", SetCommandFocus, G_AUTO, 1,
              "On: normal AF sensitivity (58 02); off: low (58 03)"), 1, 0),
    at(button(FOCUS_INFINITY, "infinity", "Focus infinity", SetCommandFocus, G_AUTO,
              "Moves the focus to infinity (18 02)"), 1, 1),
    at(button(FOCUS_ZOOM_TRIGGER_AF, "zoomtrigger", "Zoom-trigger AF", SetCommandFocus, G_AUTO,
              "Auto focus runs for the movement time after each zoom move (57 02)"), 1, 2),
    at(toggle(FOCUS_NORMAL_AF, "normalaf", "Normal AF", SetCommandFocus, G_AUTO, 1,
              "On: normal (continuous) AF (57 00); off: interval AF (57 01)"), 2, 0),
    at(toggle(FOCUS_NORMAL_AF2, "normalaf2", "Normal AF (off: interval AF)", SetCommandFocus, G_AUTO, 1,
              "The same switch as Normal AF, next to the interval times: on 57 00, off 57 01"), 2, 1),
    at(hexByte(FOCUS_AF_MOVE_TIME, "afmovetime", "AF movement time", SetCommandFocus, G_AUTO, 0x05,
               "Time the auto focus runs in interval and zoom-trigger AF (hex, 0x00..0xFF); sent by AF time set"), 3, 0),
    at(hexByte(FOCUS_AF_INTERVAL, "afinterval", "AF interval time", SetCommandFocus, G_AUTO, 0x05,
               "Time between two focus runs in interval AF (hex, 0x00..0xFF); sent by AF time set"), 3, 1),
    at(button(FOCUS_AF_TIME_SET, "aftimeset", "AF time set", SetCommandFocus, G_AUTO,
              "Sends the AF movement and interval times (27 0p 0q 0r 0s)"), 3, 2),

    toggle(FOCUS_RUNIN, "runin", "Focus run-in", RunInStart, G_RUNIN, 0,
           "On: starts the run-in (near, far three times, then the focus position, per cycle); off: stops it"),
    numeric(FOCUS_RUNIN_CYCLES, "cycles", "Cycles left", nullptr, G_RUNIN, 0, 9999, 10, NumFormat::Decimal,
            "Run-in cycles still to run (decimal, 0..9999; counted down, 0 runs one cycle)"),
    timer(FOCUS_RUNIN_TIMER, "runintimer", "Focus run-in timer", CB_RunInTimer, 1000, false),
    dimmed(text(FOCUS_RUNIN_RESULT, "result", "Recorded focus run", nullptr, G_RUNIN, 40,
                "The last run's state, cycles and the camera's verdict by the rules of the Run-in tab (read-only); every run goes to the results store, its JUnit, CSV and HTML reports to runin-reports beside the log")),
    dimmed(text(FOCUS_RUNIN_COUNTS, "counts", "Commands", nullptr, G_RUNIN, 48,
                "The last run's commands: sent, acknowledged within a second, timed out, answered with an error (read-only)")),
};
// clang-format on

}  // namespace

// Joins the panel number, its name and title with the two tables. The run-in timer is part of the
// control table too, so it belongs to this panel although it has no group or cell of its own.
const platform::PanelDesc kFocusPanel{PANEL_FOCUS, "focus", "Focus", kControls, kGroups};

}  // namespace resources
