// The main panel (resource 3): serial port, camera selection, chain commands, the tab
// pages of the camera panels and the message log; and its menu bar.
#pragma once
#include "resources/panel_ids.h"

enum MainPanelControl {
    MAIN_CONNECT = 2,
    MAIN_COMPORT = 3,
    MAIN_BAUDRATE = 4,
    MAIN_DEVICE = 5,
    MAIN_LED1 = 6,  // LEDs of addresses 1..8: MAIN_LED1 + (address - 1)
    MAIN_LED8 = 13,
    MAIN_CAMPOWER = 14,
    MAIN_QUIT = 15,
    MAIN_CANCEL_SOCKET2 = 16,
    MAIN_CANCEL_SOCKET1 = 17,
    MAIN_ADDRESSSET = 18,
    MAIN_CLEARBUF = 19,
    MAIN_STOP = 20,
    MAIN_LOG = 21,
    MAIN_TABS = 22,
    MAIN_NEWPROJECT = 23,
    MAIN_LOADPROJECT = 24,
    MAIN_SAVEPROJECT = 25,
    MAIN_SAVEPROJECTAS = 26,
    MAIN_CONNECTION = 27,  // the device the port opens, when not the port number's
    MAIN_ADDLINK = 28,     // opens the connection field's device as one more link
    MAIN_LINK = 29,        // the link of the camera the panels talk to
};

// The camera link ring's item of the port's own chain (value 0).
constexpr const char *kMainChainLabel = "Port's chain (1..7)";

enum MainMenuItem {
    MENUBAR_BAUD_9600 = 10,
    MENUBAR_BAUD_19200,
    MENUBAR_BAUD_38400,
    MENUBAR_BAUD_57600,
    MENUBAR_BAUD_115200,
    MENUBAR_LOAD_SETTING = 20,
    MENUBAR_SAVE_SETTING,
    MENUBAR_QUIT,
    MENUBAR_MACHINE_TYPE1 = 30,
    MENUBAR_MACHINE_TYPE2,
    MENUBAR_ABOUT = 40,
};

#define QV_CTRL_CALLBACK(name) \
    int name(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
#define QV_MENU_CALLBACK(name) void name(int menuBar, int menuItem, void *callbackData, int panel)

// Callbacks bound to the main panel and its menu bar.
QV_CTRL_CALLBACK(Connect);
QV_CTRL_CALLBACK(ChooseConnection);
QV_CTRL_CALLBACK(AddLink);
QV_CTRL_CALLBACK(SelectLink);
QV_CTRL_CALLBACK(SelectDevice);
QV_CTRL_CALLBACK(SetCommandFun);
QV_CTRL_CALLBACK(Quit);
QV_CTRL_CALLBACK(TextClear);
QV_CTRL_CALLBACK(AddressSet);
QV_CTRL_CALLBACK(ClearBuf);
QV_CTRL_CALLBACK(CmdCancel);
QV_CTRL_CALLBACK(Stop_List);
QV_MENU_CALLBACK(Set_BaudRate);
QV_MENU_CALLBACK(LoadSetting);
QV_MENU_CALLBACK(SaveSetting);
QV_MENU_CALLBACK(MenuQuit);
QV_MENU_CALLBACK(SetMachine);
QV_MENU_CALLBACK(AboutQuelvane);
