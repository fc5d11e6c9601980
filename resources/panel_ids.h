// Resource numbers of the panels. The main panel is 3 and the new-project popup 2;
// the tab pages of the main window follow.
#pragma once

enum PanelResource {
    PANEL_NEWPROJECT = 2,
    PANEL_MAIN = 3,
    PANEL_ZOOM = 4,
    PANEL_FOCUS = 5,
    PANEL_WHITEBALANCE = 6,
    PANEL_EXPOSURE = 7,
    PANEL_IMAGE = 8,
    PANEL_GENERAL = 9,
    PANEL_PRIVACY = 10,
    PANEL_INQUIRY = 11,
    PANEL_OTHER = 12,
    PANEL_CHIP = 13,
    PANEL_PANTILT = 14,
    PANEL_IRIS = 15,
    PANEL_RUNIN = 16,
    PANEL_RAW = 17,
    PANEL_TRAFFIC = 18,
    PANEL_INQUIRE_ALL = 19,
    PANEL_PROJECTVIEW = 20,
};

constexpr const char *kResourceFile = "Quelvane.uir";
