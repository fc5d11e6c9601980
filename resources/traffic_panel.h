// The traffic view (resource 18): every message that crossed the line, one row each, with
// its filters, search, export and the table; shown beside the message log.
#pragma once
#include "resources/main_panel.h"

enum TrafficPanelControl {
    TRAFFIC_CAMERA = 2,
    TRAFFIC_DIRECTION = 3,
    TRAFFIC_KIND = 4,
    TRAFFIC_SEARCH = 5,
    TRAFFIC_FIND_NEXT = 6,
    TRAFFIC_FIND_PREVIOUS = 7,
    TRAFFIC_FOLLOW = 8,
    TRAFFIC_CLEAR = 9,
    TRAFFIC_EXPORT_CSV = 10,
    TRAFFIC_EXPORT_JSONL = 11,
    TRAFFIC_STOP = 12,
    TRAFFIC_ROWS = 13,
    TRAFFIC_STEP = 14,  // timer: the next step of a search or an export
};

// Ring values of the filters that let everything through.
constexpr int kTrafficAll = -1;

// The View menu of the main window: where the traffic view is shown.
enum TrafficMenuItem {
    MENUBAR_TRAFFIC_TAB = 50,
    MENUBAR_TRAFFIC_DOCK,
};

QV_CTRL_CALLBACK(TrafficFilter);
QV_CTRL_CALLBACK(TrafficFind);
QV_CTRL_CALLBACK(TrafficFollow);
QV_CTRL_CALLBACK(TrafficClear);
QV_CTRL_CALLBACK(TrafficExport);
QV_CTRL_CALLBACK(TrafficStop);
QV_CTRL_CALLBACK(TrafficStep);
QV_MENU_CALLBACK(TrafficPlacement);
