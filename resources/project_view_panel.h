// The project view (resource 19): the current project's commands in a table with their
// editor, the loaded projects to switch between, recording and running; shown beside the
// message log.
#pragma once
#include "resources/main_panel.h"

enum ProjectViewControl {
    PROJVIEW_PROJECTS = 2,  // table of the loaded projects
    PROJVIEW_ADD_HEX = 3,
    PROJVIEW_ADD_FRAME = 4,
    PROJVIEW_VOCABULARY = 5,
    PROJVIEW_VALUES = 6,
    PROJVIEW_ADD_COMMAND = 7,
    PROJVIEW_FRAME = 8,
    PROJVIEW_WAIT = 9,
    PROJVIEW_REPEAT = 10,
    PROJVIEW_RESPONSE = 11,
    PROJVIEW_HINT = 12,
    PROJVIEW_DELETE = 13,
    PROJVIEW_DUPLICATE = 14,
    PROJVIEW_UP = 15,
    PROJVIEW_DOWN = 16,
    PROJVIEW_UNDO = 17,
    PROJVIEW_REDO = 18,
    PROJVIEW_RUN_ALL = 19,
    PROJVIEW_RUN_FROM = 20,
    PROJVIEW_RUN_ONE = 21,
    PROJVIEW_PAUSE = 22,
    PROJVIEW_STOP = 23,
    PROJVIEW_LOOPS = 24,
    PROJVIEW_TIMEOUT = 25,
    PROJVIEW_RECORD = 26,
    PROJVIEW_EXPORT_CSV = 27,
    PROJVIEW_EXPORT_JUNIT = 28,
    PROJVIEW_COMMANDS = 29,  // table of the current project's commands
    PROJVIEW_TICK = 30,      // timer: the run's next step
    PROJVIEW_FILTER = 31,    // text: shows only the commands that hold it
};

QV_CTRL_CALLBACK(ProjectViewSwitch);
QV_CTRL_CALLBACK(ProjectViewAdd);
QV_CTRL_CALLBACK(ProjectViewVocabulary);
QV_CTRL_CALLBACK(ProjectViewField);
QV_CTRL_CALLBACK(ProjectViewEdit);
QV_CTRL_CALLBACK(ProjectViewFilter);
QV_CTRL_CALLBACK(ProjectViewRows);
QV_CTRL_CALLBACK(ProjectViewRun);
QV_CTRL_CALLBACK(ProjectViewRecord);
QV_CTRL_CALLBACK(ProjectViewExport);
QV_CTRL_CALLBACK(ProjectViewTick);
