/*
 * Describes the main window: port and camera selection, chain commands, project files, the tabs,
 * the message log and the menu bar. Controls and menu items carry only an id, texts, limits and
 * the callback to run, so the behaviour lives in those callbacks. The tab control gets its pages
 * from tabPages(), which links this panel to the camera panels. Baud rate can be chosen in two
 * places, the ring and the menu, and their starting choices have to agree.
 */
#include "resources/main_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"
#include "resources/project_panel.h"
#include "resources/traffic_panel.h"

namespace resources {

namespace {

// Each value is the row of kGroups with the same place, so both change together. G_PROJECT comes
// last here although its row places it right after the chain commands: the numbers in the row set
// the position, not the order.
enum Group { G_PORT, G_CAMERA, G_LEDS, G_CHAIN, G_TABS, G_LOG, G_PROJECT };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Port",               0, 0, 1, 1, 1},
    {"Camera",             0, 1, 1, 1, 1},
    {"Selected address",   0, 2, 1, 1, 4},
    {"Chain commands",     0, 3, 1, 1, 2},
    {"",                   1, 0, 1, 5, 1, 0},
    {"Message log (right-click to clear)", 2, 0, 1, 5, 1, 1, true},
    {"Project",            0, 4, 1, 1, 2},
};

// Label and value. The ring's start is given as a value, 9600, not as a position in this list, so
// that value has to be among the items.
constexpr RingItem kBaudRates[] = {
    {"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200},
};

// The camera link ring holds the open links; before any is added, the port's chain alone.
constexpr RingItem kMainChainOnly[] = {{kMainChainLabel, 0}};

// The order here is not the order of the ids; the callbacks go by id. The eight LEDs take
// MAIN_LED1 + 0 to MAIN_LED1 + 7, that is 6 to 13, so MAIN_LED8 must stay 13 and no other control
// may use the numbers between. The two cancel buttons share CmdCancel and their ids run backwards,
// 16 for socket 2 and 17 for socket 1, so the socket does not follow from counting up.
const ControlDesc kControls[] = {
    numeric(MAIN_COMPORT,  "comport",  "Port number", nullptr, G_PORT, 1, 256, 1,
            NumFormat::Decimal, "Serial port number (decimal, 1..256): COMn, or /dev/ttyS<n-1> unless mapped "
            "with --port; dimmed while the port is open"),
    ring(MAIN_BAUDRATE,    "baudrate", "Baud rate",   nullptr, G_PORT, kBaudRates, 9600,
         "Baud rate for the next opening of the port (9600 .. 115200); stored in setup.ini"),
    toggle(MAIN_CONNECT,   "connect",  "Connected",   Connect, G_PORT, 0,
           "Opens the port (8 data bits, no parity, 1 stop bit, no flow control)"),
    text(MAIN_CONNECTION,  "connection", "Connection", ChooseConnection, G_PORT, 255,
         "Empty: the port number names the device. Otherwise a serial port of this computer "
         "(the list at the right end) or a network camera: udp:HOST[:PORT] (VISCA over IP, "
         "port 52381 unless given) or tcp:HOST:PORT; stored in setup.ini; dimmed while the "
         "port is open"),
    button(MAIN_ADDLINK,   "addlink",  "Add as link", AddLink, G_PORT,
           "Opens the connection field's device as one more link beside the port (a network "
           "camera, another serial chain); its cameras join the camera link list"),
    ring(MAIN_LINK,        "link",     "Camera link", SelectLink, G_CAMERA, kMainChainOnly, 0,
         "The link of the camera that commands go to: the port number's chain, or a link added "
         "beside it"),
    numeric(MAIN_DEVICE,   "device",   "Camera address", SelectDevice, G_CAMERA, 1, 7, 1,
            NumFormat::Decimal, "VISCA address of the camera that commands go to (decimal, 1..7; header 8x)"),
    toggle(MAIN_CAMPOWER,  "power",    "Camera power", SetCommandFun, G_CAMERA, 0,
           "On: power on (00 02); off: standby (00 03)"),
    led(MAIN_LED1 + 0, "led1", "1", G_LEDS, 1), led(MAIN_LED1 + 1, "led2", "2", G_LEDS),
    led(MAIN_LED1 + 2, "led3", "3", G_LEDS), led(MAIN_LED1 + 3, "led4", "4", G_LEDS),
    led(MAIN_LED1 + 4, "led5", "5", G_LEDS), led(MAIN_LED1 + 5, "led6", "6", G_LEDS),
    led(MAIN_LED1 + 6, "led7", "7", G_LEDS), led(MAIN_LED1 + 7, "led8", "8", G_LEDS),
    button(MAIN_ADDRESSSET,     "addressset", "Address set",     AddressSet, G_CHAIN, "Broadcast 88 30 01 FF"),
    button(MAIN_CLEARBUF,       "clearbuf",   "Clear buffer",    ClearBuf,   G_CHAIN, "Interface clear 8x 01 00 01 FF"),
    button(MAIN_STOP,           "stop",       "Stop (interface clear)", Stop_List, G_CHAIN,
           "Interface clear 8x 01 00 01 FF to the selected camera, sent even with the port closed"),
    button(MAIN_CANCEL_SOCKET1, "cancel1",    "Cancel socket 1", CmdCancel,  G_CHAIN, "Command cancel 8x 21 FF"),
    button(MAIN_CANCEL_SOCKET2, "cancel2",    "Cancel socket 2", CmdCancel,  G_CHAIN, "Command cancel 8x 22 FF"),
    button(MAIN_QUIT,           "quit",       "Quit",            Quit,       G_CHAIN,
           "Stores the port and baud rate in setup.ini, closes the port and ends the program"),
    button(MAIN_NEWPROJECT,    "newproject",    "New project",     New_INI,   G_PROJECT,
           "Adds a new, empty command project to the project list (the current one stays)"),
    button(MAIN_LOADPROJECT,   "loadproject",   "Load project",    LoadINI,   G_PROJECT,
           "Reads a project file (*.ini) and makes it the current project"),
    button(MAIN_SAVEPROJECT,   "saveproject",   "Save project",    SaveINI,   G_PROJECT,
           "Writes the current project to its file"),
    button(MAIN_SAVEPROJECTAS, "saveprojectas", "Save project as", SaveAsINI, G_PROJECT,
           "Chooses a new file for the current project, then writes it"),
    [] { ControlDesc c = button(MAIN_TABS, "tabs", "Camera panels", nullptr, G_TABS);
         // Starts from a button for the id, name, label and group, then turns it into a tab
         // control. The closing () runs the lambda at once, so the array gets the description
         // itself. The page list is constexpr, hence ready whichever source file is initialised
         // first.
         c.kind = CtrlKind::Tabs; c.pages = tabPages(); return c; }(),
    [] { ControlDesc c = button(MAIN_LOG, "log", "Message log", TextClear, G_LOG,
                                "Every frame sent and every byte received, in hexadecimal; right click clears it");
         // Only the kind changes: the TextClear callback and the tip given to the button remain.
         c.kind = CtrlKind::TextBox; return c; }(),
};

// The items share Set_BaudRate, which has to tell them apart by id. The row for 9600 is the one
// with its first flag true, matching the ring's start value. The access keys are 9, 1, 3, 5 and 2;
// in 115200 the ampersand stands before the 2 because 19200 already uses the 1.
constexpr platform::MenuItemDesc kBaudMenu[] = {
    {MENUBAR_BAUD_9600,   "&9600",   Set_BaudRate, true,  true},
    {MENUBAR_BAUD_19200,  "&19200",  Set_BaudRate, false, true},
    {MENUBAR_BAUD_38400,  "&38400",  Set_BaudRate, false, true},
    {MENUBAR_BAUD_57600,  "&57600",  Set_BaudRate, false, true},
    {MENUBAR_BAUD_115200, "115&200", Set_BaudRate, false, true},
};

// The row with id 0 and no label sets Quit apart from the two file items and names no callback.
constexpr platform::MenuItemDesc kSettingsMenu[] = {
    {MENUBAR_LOAD_SETTING, "&Load settings...", LoadSetting},
    {MENUBAR_SAVE_SETTING, "&Save settings...", SaveSetting},
    {0, nullptr},
    {MENUBAR_QUIT,         "&Quit",             MenuQuit},
};

// Type 1 has its first flag true, in step with the Other settings page, whose memory number starts
// with the limit 5 that its tip gives for type 1.
constexpr platform::MenuItemDesc kMachineMenu[] = {
    {MENUBAR_MACHINE_TYPE1, "Machine type &1", SetMachine, true,  true},
    {MENUBAR_MACHINE_TYPE2, "Machine type &2", SetMachine, false, true},
};

// These two ids are not part of MainMenuItem, so compare with them before adding a number there.
constexpr platform::MenuItemDesc kViewMenu[] = {
    {MENUBAR_TRAFFIC_TAB,  "Traffic view as a &tab beside the log", TrafficPlacement, true,  true},
    {MENUBAR_TRAFFIC_DOCK, "Traffic view in a &dock window",         TrafficPlacement, false, true},
};

constexpr platform::MenuItemDesc kHelpMenu[] = {
    {MENUBAR_ABOUT, "&About Quelvane", AboutQuelvane},
};

constexpr platform::MenuDesc kMenus[] = {
    {"&Settings",  kSettingsMenu},
    {"&Baud rate", kBaudMenu},
    {"&Machine",   kMachineMenu},
    {"&View",      kViewMenu},
    {"&Help",      kHelpMenu},
};
// clang-format on

}  // namespace

// Unlike the Inquiries, Iris and Other settings panels, this one also passes menus.
const platform::PanelDesc kMainPanel{PANEL_MAIN, "main", "Quelvane - VISCA camera control",
                                     kControls, kGroups, kMenus};

}  // namespace resources
