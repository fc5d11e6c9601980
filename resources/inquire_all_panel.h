// The Inquire all window (resource 19): the answers of every inquiry asked of one camera,
// saved and opened as snapshots, and compared row by row against a golden snapshot.
#pragma once
#include "resources/main_panel.h"

enum InquireAllPanelControl {
    ALL_AGAIN = 2,
    ALL_STOP,
    ALL_SAVE,
    ALL_OPEN,
    ALL_GOLDEN,
    ALL_EXCLUDE,
    ALL_TABLE,
    ALL_REPORT,
};

QV_CTRL_CALLBACK(InquireAllAgain);
QV_CTRL_CALLBACK(InquireAllStop);
QV_CTRL_CALLBACK(SnapshotSave);
QV_CTRL_CALLBACK(SnapshotOpen);
QV_CTRL_CALLBACK(SnapshotCompare);
QV_CTRL_CALLBACK(SnapshotExclude);
QV_CTRL_CALLBACK(SnapshotReport);
