// Opening and closing the serial port with the connect switch, the watch for a lost port's
// return, the address LEDs and the right-click clear of the message log.
#include <string>

#include "app/app.h"
#include "app/connection_field.h"
#include "app/file_places.h"
#include "app/link_book.h"
#include "app/log_file.h"
#include "app/port_access.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/session.h"
#include "app/wire.h"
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
constexpr int kWatchIntervalMs = 1000;
constexpr const char *kWarningKey = "port";

// The port the link opened and its baud rate: closing closes this one, and a lost port is
// reopened with them, whatever the controls show meanwhile.
struct OpenedPort {
    int number = 0;
    int baud = 9600;
    std::string device;  // the connection field's device; empty: the port number's
};

OpenedPort opened;
bool awaiting = false;  // the opened port was lost and is watched for its return

void dimPortControls(int dimmed) {
    SetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(mainPanel, MAIN_BAUDRATE, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(mainPanel, MAIN_CONNECTION, ATTR_DIMMED, dimmed);
}

bool startLink(int port, int baud, const std::string &device) {
    if (OpenComConfig(port, device.c_str(), baud, 0, 8, 1, kQueueSize, kQueueSize) < 0)
        return false;
    session().tap.forget(port);  // nothing begun or asked before carries over
    SetComTime(port, kTimeoutSeconds);
    SetXMode(port, 0);
    SetCTSMode(port, 0);
    InstallComCallback(port, LWRS_RXCHAR, 0, kEventCharacter, COMCallbackFunction, nullptr);
    opened = {port, baud, device};
    SaveSettingData = 1;
    openLogFile();
    ConnectStatus = 1;
    dimPortControls(1);
    return true;
}

// Nothing is open or awaited any more: settings loaded meanwhile take effect.
void linkIdle() {
    applyPendingSettings();
    GetCtrlVal(mainPanel, MAIN_COMPORT, ComPort);
    dimPortControls(0);
}

void watchForReturn();

platform::Repeater &returnWatch() {
    static platform::Repeater *timer = new platform::Repeater(kWatchIntervalMs, watchForReturn);
    return *timer;
}

void stopAwaiting() {
    awaiting = false;
    returnWatch().stop();
    SetPanelWarningText(mainPanel, kWarningKey, "");
}

void watchForReturn() {
    if (!awaiting) return;
    if (platform::quitRequested()) {
        stopAwaiting();
        return;
    }
    if (!startLink(opened.number, opened.baud, opened.device)) return;
    stopAwaiting();
    SetCtrlVal(mainPanel, MAIN_CONNECT, 1);
    ShowMessage("\nComPort %d back: port reopened\n", opened.number);
}

// The operator switched the connection while the lost port was awaited: the wait ends.
void giveUpAwaiting() {
    stopAwaiting();
    ShowMessage("\nComPort %d is no longer awaited\n", opened.number);
    linkIdle();
}

void openLink(int panel) {
    if (ConnectStatus == 1) return;
    int baud = 9600;
    GetCtrlVal(panel, MAIN_COMPORT, ComPort);
    GetCtrlVal(panel, MAIN_BAUDRATE, baud);
    const std::string device = connectionDevice();
    if (const std::string problem = connectionProblem(device); !problem.empty()) {
        const std::string text = "Connection " + device + ": " + problem + "\n";
        ShowMessage("\n%s", text.c_str());
        MessagePopup("Error", text.c_str());
        SetCtrlVal(panel, MAIN_CONNECT, 0);
        return;
    }
    if (startLink(ComPort, baud, device)) return;
    explainOpenFailure(device.empty() ? platform::portDevice(ComPort) : device);
    MessagePopup("Error", "Open ComPort  Error !!\n");
    SetWaitCursor(0);
    SetCtrlVal(panel, MAIN_CONNECT, 0);
}

void closeLink() {
    if (ConnectStatus == 0) return;
    ConnectStatus = 0;
    closeLogFile();
    InstallComCallback(opened.number, 0, 0, 0, nullptr, nullptr);
    CloseCom(opened.number);
    linkIdle();
}

// The device under the open port went away (adapter pulled, far end hung up): the platform
// has closed the line. The switch shows the port closed, the log says so, and the port is
// watched for its return (the port controls stay dimmed: it comes back with its settings).
void portLost(int port, const std::string &why) {
    if (extraLinkLost(port, why)) return;
    if (ConnectStatus == 0 || port != opened.number) return;
    ShowMessage("\nComPort %d lost (%s): port closed; it is reopened when the device returns\n",
                port, why.c_str());
    publishNotice(port, "lost (" + why + "): port closed; it is reopened when the device returns");
    ConnectStatus = 0;
    closeLogFile();
    CloseCom(port);
    SetCtrlVal(mainPanel, MAIN_CONNECT, 0);
    awaiting = true;
    std::string warning =
        "ComPort " + std::to_string(port) + " lost: waiting for the device to return";
    SetPanelWarningText(mainPanel, kWarningKey, warning.c_str());
    returnWatch().start();
}

// What a network port has to say (a bad datagram, a message sent again, a connection made
// again) goes into the log as it happens; the port stays open.
void portNotice(int port, const std::string &text) {
    if (extraLinkNotice(port, text)) return;
    if (ConnectStatus == 0 || port != opened.number) return;
    ShowMessage("\nComPort %d: %s\n", port, text.c_str());
    publishNotice(port, text);
}

}  // namespace

bool portAwaitingReturn() {
    return awaiting;
}

void installPortLostHandler() {
    installConnectionField();
    platform::setPortLostHandler(portLost);
    platform::setPortNoticeHandler(portNotice);
}

void closeSerialLinkAtQuit() {
    if (awaiting) {
        stopAwaiting();
        linkIdle();
    }
    closeLink();
    closeExtraLinks();
    resetLogFile();
}

int Connect(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int on = 0;
    GetCtrlVal(panel, MAIN_CONNECT, on);
    if (awaiting) giveUpAwaiting();
    if (on)
        openLink(panel);
    else
        closeLink();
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
    for (int led = MAIN_LED1; led <= MAIN_LED8; ++led)
        SetCtrlVal(panel, led, 0);
    if (address >= 1 && address <= 8) SetCtrlVal(panel, MAIN_LED1 + address - 1, 1);
    return 0;
}
