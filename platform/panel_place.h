// Where a panel of its own (a view beside the main panel's controls) is shown in the main
// window: as a tab beside one of the main panel's controls, or in a dock window the
// operator can move to any side of the window or float apart from it.
#pragma once

constexpr int PLACE_TAB = 0;
constexpr int PLACE_DOCK = 1;

// Dock window sides, as the operator left them.
constexpr int DOCK_LEFT = 1;
constexpr int DOCK_RIGHT = 2;
constexpr int DOCK_TOP = 4;
constexpr int DOCK_BOTTOM = 8;

// Shows child panel `panel` beside control `besideControl` of `hostPanel` (whose window is a
// main window): in a tab next to the control's group, or in a dock window on side `dockSide`.
int PlacePanel(int panel, int hostPanel, int besideControl, int placement, int dockSide);
// Where the panel is now: PLACE_TAB or PLACE_DOCK, the dock's side and whether it floats.
int GetPanelPlace(int panel, int &placement, int &dockSide, int &floating);
