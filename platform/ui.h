// The user-interface operations the camera code calls, by their long-standing names:
// panels and controls are addressed by number, callbacks receive events.
#pragma once
#include <string>

#include "platform/panel_desc.h"

constexpr int EVENT_COMMIT = 1;
constexpr int EVENT_RIGHT_CLICK = 5;
constexpr int EVENT_TIMER_TICK = 15;
constexpr int EVENT_CLOSE = 12;  // panel callbacks: the window's close box (or Alt+F4)
// Table controls: the current row moved (eventData1: the row, -1 for none), and a key the
// table itself does not use (eventData1: one of the KEY_ values, plus KEY_CTRL with Ctrl held).
constexpr int EVENT_ROW_CHANGED = 20;
constexpr int EVENT_KEYPRESS = 21;
// Picture controls: the control has a new size (eventData1: width, eventData2: height, in
// pixels), to draw its picture again for.
constexpr int EVENT_RESIZE = 22;
constexpr int KEY_DELETE = 1;
constexpr int KEY_INSERT = 2;
constexpr int KEY_UP = 3;
constexpr int KEY_DOWN = 4;
constexpr int KEY_CTRL = 0x10000;  // letters come as 'A'..'Z'

enum CtrlAttribute {
    ATTR_DIMMED = 1,
    ATTR_VISIBLE,
    ATTR_MAX_VALUE,
    ATTR_MIN_VALUE,
    ATTR_ENABLED,   // timer controls
    ATTR_INTERVAL,  // timer controls, milliseconds
    ATTR_CHECKED,   // menu items
    ATTR_WIDTH,     // read only: the control's width on the screen, pixels
    ATTR_HEIGHT,    // read only: its height
};

constexpr int VAL_NO_FILE_SELECTED = 0;
constexpr int VAL_EXISTING_FILE_SELECTED = 1;
constexpr int VAL_NEW_FILE_SELECTED = 2;
constexpr int VAL_LOAD_BUTTON = 0;
constexpr int VAL_SAVE_BUTTON = 1;
constexpr int VAL_SELECT_BUTTON = 2;

// Panels. LoadPanel builds the panel of a resource number (and its tab pages) and
// returns its handle, or a negative code when the resource does not exist.
int LoadPanel(int parentPanel, const char *resourceFile, int resourceId);
int DiscardPanel(int panel);
int DisplayPanel(int panel);
// Sizes a panel's window, at most as large as the screen's free area (a window of a
// table asks for more room than its controls alone would).
int SetPanelSize(int panel, int width, int height);
int InstallPopup(int panel);  // shows a panel as a modal popup
int RemovePopup(int panel);
int FindPanel(int resourceId);  // handle of the loaded panel of that resource, or -1
int GetPanelMenuBar(int panel);
// A callback for events of the panel itself rather than of one of its controls. While one
// is installed, closing the panel's window is handed to it as EVENT_CLOSE and the window
// stays as it is: the callback decides what closing means. nullptr removes it.
using PanelCallback = int (*)(int panel, int event, void *callbackData, int eventData1,
                              int eventData2);
int InstallPanelCallback(int panel, PanelCallback callback, void *callbackData);
// The text of a main window's status bar (a panel with a menu bar); replaces what was shown.
int SetPanelStatusText(int panel, const char *text);
// A passing message in the status bar of the window that holds `panel`, shown over the
// status text for `milliseconds`; an empty text takes a message still shown away.
int ShowPanelStatusMessage(int panel, const char *text, int milliseconds);
// A warning in red at the right of a main window's status bar, one per `key`; it stays until
// it is replaced, and an empty text takes it away.
int SetPanelWarningText(int panel, const char *key, const char *text);

// Controls.
int GetCtrlVal(int panel, int control, int &value);
int GetCtrlVal(int panel, int control, std::string &value);
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, const char *value);  // text boxes: appends
int GetCtrlIndex(int panel, int control, int &index);
int SetCtrlIndex(int panel, int control, int index);
int ResetTextBox(int panel, int control, const char *text);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int GetCtrlAttribute(int panel, int control, int attribute, int &value);

// Menus.
int SetMenuBarAttribute(int menuBar, int item, int attribute, int value);
int GetMenuBarAttribute(int menuBar, int item, int attribute, int &value);

// Popups: they go through the replaceable handler of platform/popups.h.
int MessagePopup(const char *title, const char *message);
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, std::string &pathName);
// A question before work would be lost: VAL_SAVE_ANSWER (save first), VAL_DISCARD_ANSWER
// (go on without saving) or VAL_CANCEL_ANSWER (stay).
constexpr int VAL_CANCEL_ANSWER = 0;
constexpr int VAL_SAVE_ANSWER = 1;
constexpr int VAL_DISCARD_ANSWER = 2;
int ConfirmPopup(const char *title, const char *question);

// Event loop and event processing.
int RunUserInterface();
int QuitUserInterface(int returnCode);
namespace platform {
// True once QuitUserInterface was called: long work running inside a callback ends early
// instead of holding the quit back.
bool quitRequested();
void resetQuitRequest();  // for a new event loop (tests start one per case)
}  // namespace platform
int ProcessSystemEvents();
int ProcessDrawEvents();
void SetWaitCursor(int on);
