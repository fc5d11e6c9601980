/*
 * Reads, fills and checks the main panel field that names the device to open. Text read from the
 * field is trimmed before it is used, and connectionProblem then judges the name, with an empty
 * answer meaning that it is acceptable. ChooseConnection runs that check when the operator commits
 * a name and reports the outcome, but opens nothing itself.
 */
#include "app/connection_field.h"

#include <algorithm>
#include <filesystem>

#include "app/quelvane.h"
#include "net/device_name.h"
#include "platform/choice_list.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

constexpr const char *kWarningKey = "connection";

// The backward search gives the end of the text through base(), one past the last character kept,
// so " COM3 " becomes "COM3". For text of blanks alone, `begin` lands at the end and `end` at the
// start, and the comparison turns that into an empty string.
std::string trimmed(const std::string &text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    auto end = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

bool isSerialPortName(const std::string &name) {
    const std::vector<std::string> ports = platform::systemSerialPorts();
    if (std::find(ports.begin(), ports.end(), name) != ports.end()) return true;
    std::error_code ignored;
    return std::filesystem::exists(name, ignored);  // a device the system does not list (a pty)
}

}  // namespace

std::string connectionDevice() {
    std::string text;
    GetCtrlVal(mainPanel, MAIN_CONNECTION, text);
    return trimmed(text);
}

void setConnectionDevice(const std::string &name) {
    SetCtrlVal(mainPanel, MAIN_CONNECTION, name.c_str());
}

// The checks run from general to particular: characters no name may hold, then the network form,
// then the ports of this computer. An empty name passes, as the port number then names the device.
std::string connectionProblem(const std::string &name) {
    if (name.empty()) return "";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ' ')
            return "a device name holds no blanks or control characters";
    const net::DeviceName parsed = net::parseDeviceName(name);
    // For a network name the parser's own error is the answer, and it is empty when the name is
    // well formed.
    if (parsed.scheme != net::Scheme::Serial) return parsed.error;
    if (isSerialPortName(name)) return "";
    return "no serial port of that name on this computer (the list beside the field shows "
           "its ports; a network camera is udp:HOST[:PORT] or tcp:HOST:PORT)";
}

void installConnectionField() {
    SetCtrlChoices(mainPanel, MAIN_CONNECTION, platform::systemSerialPorts,
                   "No serial port found on this computer");
}

// The operator confirmed a name (Enter, or an item of the list): a bad one is said in the
// log and in the window's status bar until it is put right; the field keeps what was typed.
int ChooseConnection(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    std::string text;
    GetCtrlVal(panel, MAIN_CONNECTION, text);
    const std::string name = trimmed(text);
    const std::string problem = connectionProblem(name);
    if (problem.empty()) {
        // Setting an empty text under the same key takes away the warning of an earlier bad name.
        // An empty field counts as good too, but is not logged.
        SetPanelWarningText(mainPanel, kWarningKey, "");
        if (!name.empty()) ShowMessage("\nConnection: %s (Connected opens it)\n", name.c_str());
        return 0;
    }
    const std::string warning = "Connection " + name + ": " + problem;
    ShowMessage("\n%s\n", warning.c_str());
    SetPanelWarningText(mainPanel, kWarningKey, warning.c_str());
    return 0;
}
