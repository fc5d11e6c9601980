// Opening and closing the serial port with the connect switch, the address LEDs and the
// right-click clear of the message log.
#include "app/file_places.h"
#include "app/port_access.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "platform/rs232.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

int ConnectStatus = 0;
int ComPort = 1;
int SaveSettingData = 1;
FILE *Savefptr = nullptr;

namespace {

constexpr int kQueueSize = 1024;
constexpr double kTimeoutSeconds = 1.0;
constexpr int kEventCharacter = 13;

void dimPortControls(int panel, int dimmed) {
    SetCtrlAttribute(panel, MAIN_COMPORT, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(panel, MAIN_BAUDRATE, ATTR_DIMMED, dimmed);
}

void closeLogFile() {
    if (!Savefptr) return;
    fclose(Savefptr);
    Savefptr = nullptr;
}

// Writes what the log file holds at least once a second, also when the log is idle.
platform::Repeater &logFlushTimer() {
    static platform::Repeater *timer = new platform::Repeater(1000, [] {
        if (Savefptr) fflush(Savefptr);
    });
    return *timer;
}

void openLink(int panel) {
    int baud = 9600;
    GetCtrlVal(panel, MAIN_COMPORT, ComPort);
    GetCtrlVal(panel, MAIN_BAUDRATE, baud);
    if (OpenComConfig(ComPort, "", baud, 0, 8, 1, kQueueSize, kQueueSize) < 0) {
        explainOpenFailure(ComPort);
        MessagePopup("Error", "Open ComPort  Error !!\n");
        SetWaitCursor(0);
        SetCtrlVal(panel, MAIN_CONNECT, 0);
        return;
    }
    SetComTime(ComPort, kTimeoutSeconds);
    SetXMode(ComPort, 0);
    SetCTSMode(ComPort, 0);
    InstallComCallback(ComPort, LWRS_RXCHAR, 0, kEventCharacter, COMCallbackFunction, nullptr);
    SaveSettingData = 1;
    Savefptr = fopen(appFilePath(kLogFileName).c_str(), "a");
    logFlushTimer().start();
    ConnectStatus = 1;
    dimPortControls(panel, 1);
}

void closeLink(int panel) {
    if (ConnectStatus == 0) return;
    ConnectStatus = 0;
    closeLogFile();
    logFlushTimer().stop();
    GetCtrlVal(panel, MAIN_COMPORT, ComPort);
    InstallComCallback(ComPort, 0, 0, 0, nullptr, nullptr);
    CloseCom(ComPort);
    dimPortControls(panel, 0);
}

// The device under an open port went away (adapter pulled, far end hung up): the
// platform has closed the line; the switch and the controls follow, and the log says so.
void portLost(int port, const std::string &why) {
    if (ConnectStatus == 0 || port != ComPort) return;
    ShowMessage("\nComPort %d lost (%s): port closed\n", port, why.c_str());
    ConnectStatus = 0;
    closeLogFile();
    logFlushTimer().stop();
    CloseCom(port);
    SetCtrlVal(mainPanel, MAIN_CONNECT, 0);
    dimPortControls(mainPanel, 0);
}

}  // namespace

bool portAwaitingReturn() { return false; }

void installPortLostHandler() { platform::setPortLostHandler(portLost); }

void closeSerialLinkAtQuit() {
    if (ConnectStatus == 0) return;
    closeLink(mainPanel);
}

int Connect(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int on = 0;
    GetCtrlVal(panel, MAIN_CONNECT, on);
    if (on)
        openLink(panel);
    else
        closeLink(panel);
    return 0;
}

int TextClear(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_RIGHT_CLICK) return 0;
    ResetTextBox(panel, control, "");
    return 0;
}

int SelectDevice(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int address = 0;
    GetCtrlVal(panel, MAIN_DEVICE, address);
    address &= 0xFF;
    for (int led = MAIN_LED1; led <= MAIN_LED8; ++led) SetCtrlVal(panel, led, 0);
    if (address >= 1 && address <= 8) SetCtrlVal(panel, MAIN_LED1 + address - 1, 1);
    return 0;
}
