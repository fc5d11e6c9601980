/*
 * Describes the traffic page as constant data: three filter rings, a text search, buttons for the
 * rows and the message table itself. The rings share one callback, as do the three search controls
 * and the two exports, so a filter change can be handled in one place for all three rings.
 * Searching and exporting are meant to go on in steps of a timer that starts disabled, with a Stop
 * button to break them off.
 */
#include "resources/traffic_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Gives the position of each group in kGroups. The first three stand side by side in row 0, and
// the table spans all three columns below them.
enum Group { G_FILTER, G_SEARCH, G_ROWS, G_TABLE };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Show",   0, 0, 1, 1, 3},
    {"Search", 0, 1, 1, 1, 3},
    {"Rows",   0, 2, 1, 1, 5},
    {"",       1, 0, 1, 3, 1, 1},
};

// The value is the camera address, with 0 for messages that belong to no single camera. Since 0 is
// a real choice, the "all" item needs a value outside the range, -1.
constexpr RingItem kCameras[] = {
    {"All cameras", kTrafficAll}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6},
    {"7", 7}, {"None (broadcast)", 0},
};

// Sent is 0 here, so a test for "no filter" has to compare with kTrafficAll and not with zero.
constexpr RingItem kDirections[] = {
    {"Both", kTrafficAll}, {"Sent", 0}, {"Received", 1},
};

// Values are the kinds of the feed's records.
constexpr RingItem kKinds[] = {
    {"All kinds", kTrafficAll}, {"Commands", 0}, {"Inquiries", 1}, {"Address set", 2},
    {"Acknowledges", 3}, {"Completions", 4}, {"Answers", 5}, {"Errors", 6}, {"Other", 7},
    {"Link notices", 8}, {"Noise", 9},
};

// All three rings start at kTrafficAll, so no message is filtered out at first. The step timer has
// a 1 ms interval and starts disabled; it has to be enabled for a search or an export to move on.
const ControlDesc kControls[] = {
    ring(TRAFFIC_CAMERA,    "camera",    "Camera",    TrafficFilter, G_FILTER, kCameras, kTrafficAll,
         "Shows the messages to and from one camera address, or all"),
    ring(TRAFFIC_DIRECTION, "direction", "Direction", TrafficFilter, G_FILTER, kDirections, kTrafficAll,
         "Shows what was sent, what was received, or both"),
    ring(TRAFFIC_KIND,      "kind",      "Kind",      TrafficFilter, G_FILTER, kKinds, kTrafficAll,
         "Shows one kind of message, or all; errors are drawn bold in red with a ! in the margin"),
    text(TRAFFIC_SEARCH,    "search",    "Find",      TrafficFind,   G_SEARCH, 64,
         "Text in the bytes (90 60 02) or in the meaning (zoom, error), in any case; Enter finds the next"),
    button(TRAFFIC_FIND_NEXT,     "findnext",     "Next",     TrafficFind, G_SEARCH,
           "Finds the text in the rows after the current row, wrapping round at the end"),
    button(TRAFFIC_FIND_PREVIOUS, "findprevious", "Previous", TrafficFind, G_SEARCH,
           "Finds the text in the rows before the current row, wrapping round at the start"),
    button(TRAFFIC_FOLLOW,       "follow",      "Follow the end",       TrafficFollow, G_ROWS,
           "Goes to the newest row and keeps it in view (scrolling up stops following; End key too)"),
    button(TRAFFIC_CLEAR,        "clear",       "Clear",                TrafficClear,  G_ROWS,
           "Forgets every row of the traffic view (the message log stays)"),
    button(TRAFFIC_STOP,         "stop",        "Stop",                 TrafficStop,   G_ROWS,
           "Stops a search or an export under way; an export stopped leaves no file"),
    button(TRAFFIC_EXPORT_CSV,   "exportcsv",   "Export CSV...",        TrafficExport, G_ROWS,
           "Writes the rows shown to a CSV file (time, direction, link, camera, kind, socket, hex, meaning)"),
    button(TRAFFIC_EXPORT_JSONL, "exportjsonl", "Export JSON Lines...", TrafficExport, G_ROWS,
           "Writes the rows shown to a JSON Lines file, one object per row"),
    [] { ControlDesc c = button(TRAFFIC_ROWS, "rows", "Messages", nullptr, G_TABLE,
                                "One row per message: time, direction, camera, kind, bytes and meaning");
         // Only the kind differs from a button; the null callback means that choosing a row calls
         // nothing.
         c.kind = CtrlKind::Table; return c; }(),
    timer(TRAFFIC_STEP, "step", "Search and export step", TrafficStep, 1, false),
};
// clang-format on

}  // namespace

const platform::PanelDesc kTrafficPanel{PANEL_TRAFFIC, "traffic", "Traffic", kControls, kGroups};

}  // namespace resources
