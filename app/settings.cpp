// The serial settings: "setup.ini" at start and at quit, the load and save menu items,
// and the baud-rate menu. Settings loaded while the port is open (or awaited after a loss)
// wait until it is closed, so the port that is open always matches the dimmed controls.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/connection_field.h"
#include "app/file_places.h"
#include "app/pure/settings_text.h"
#include "app/quelvane.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

int ini = 1;

namespace {

constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};
constexpr int kBaudItems = 5;
constexpr const char *kWarningKey = "settings";

struct LoadedSettings {
    std::optional<int> baudItem;  // index into kBaudRates
    std::optional<int> port;
    // The connection field's device: what the file's third line names, empty when the file
    // has a port line and no connection line (the port number names the device).
    std::optional<std::string> connection;
    std::string file;
};

LoadedSettings pending;   // loaded under an open port; applied when it is closed
std::string warningFile;  // the settings file the warning is about
std::string warningText;

bool linkBusy() {
    return ConnectStatus == 1 || portAwaitingReturn();
}

LoadedSettings readSettings(std::FILE *file, const std::string &path) {
    LoadedSettings s;
    s.file = path;
    std::string line;
    if (readSettingLine(file, line)) {
        std::optional<int> baud = settingValue(line);
        for (int k = 0; baud && k < kBaudItems; ++k)
            if (kBaudRates[k] == *baud) s.baudItem = k;
    }
    if (!readSettingLine(file, line)) return s;
    std::optional<int> port = settingValue(line);
    // A port number outside the control's range is refused rather than forced into it.
    int minimum = 0, maximum = 0;
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_MIN_VALUE, minimum);
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_MAX_VALUE, maximum);
    if (port && *port >= minimum && *port <= maximum) s.port = port;
    if (!port) return s;
    s.connection = "";
    constexpr std::size_t kLongestConnectionLine = 300;
    if (readSettingLine(file, line, kLongestConnectionLine))
        if (std::optional<std::string> name = connectionSetting(line)) s.connection = *name;
    return s;
}

void apply(const LoadedSettings &s, int menuBar, int panel) {
    if (s.baudItem) Set_BaudRate(menuBar, MENUBAR_BAUD_9600 + *s.baudItem, nullptr, panel);
    if (s.port) SetCtrlVal(mainPanel, MAIN_COMPORT, *s.port);
    if (s.connection) setConnectionDevice(*s.connection);
}

std::string describe(const LoadedSettings &s) {
    std::string text;
    if (s.baudItem) text = "baud rate " + std::to_string(kBaudRates[*s.baudItem]);
    if (s.baudItem && s.port) text += ", ";
    if (s.port) text += "ComPort " + std::to_string(*s.port);
    if (s.connection && !s.connection->empty()) text += ", connection " + *s.connection;
    return text;
}

void holdUntilClosed(const LoadedSettings &s) {
    if (!s.baudItem && !s.port) return;
    if (s.baudItem) pending.baudItem = s.baudItem;
    if (s.port) pending.port = s.port;
    if (s.connection) pending.connection = s.connection;
    pending.file = s.file;
    ShowMessage("\nSettings from %s (%s) take effect when ComPort %d is closed\n", s.file.c_str(),
                describe(s).c_str(), ComPort);
}

void reportFileError(const std::string &path, const char *what, int error) {
    std::string text = "Settings file " + path + " cannot be " + what + ": " +
                       (error ? std::strerror(error) : "unknown error");
    ShowMessage("\n%s\n", text.c_str());
    warningFile = path;
    warningText = text;
    SetPanelWarningText(mainPanel, kWarningKey, text.c_str());
}

void fileWorks(const std::string &path) {
    if (warningFile != path) return;
    warningFile.clear();
    warningText.clear();
    SetPanelWarningText(mainPanel, kWarningKey, "");
}

}  // namespace

void applyPendingSettings() {
    if (!pending.baudItem && !pending.port) return;
    LoadedSettings s = pending;
    pending = LoadedSettings{};
    apply(s, GetPanelMenuBar(mainPanel), mainPanel);
    ShowMessage("Settings from %s (%s) now in effect\n", s.file.c_str(), describe(s).c_str());
}

bool writeSettingsFile(const char *path) {
    int baud = 9600;
    int port = ComPort;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    // What the next opening will use: settings still held back for the open port count.
    if (pending.baudItem) baud = kBaudRates[*pending.baudItem];
    if (pending.port) port = *pending.port;
    if (!linkBusy()) ComPort = port;
    const std::string connection = pending.connection ? *pending.connection : connectionDevice();
    const std::string text = settingsText(baud, port, connection);
    errno = 0;
    // Through a temporary file renamed over the old one: a crash never leaves half a file.
    if (platform::writeIniFileAtomically(path, [&text](const auto &sink) { return sink(text); }) !=
        platform::kIniOk) {
        reportFileError(path, "written", errno);
        return false;
    }
    fileWorks(path);
    return true;
}

bool storeSettingsAtQuit() {
    if (writeSettingsFile(appFilePath(kSettingsFileName).c_str())) return true;
    const std::string text = warningText + "\nThe port number and baud rate are not kept.\n";
    MessagePopup("Error", text.c_str());
    return false;
}

void LoadSetting(int menuBar, int, void *, int panel) {
    std::FILE *file = nullptr;
    std::string path = appFilePath(kSettingsFileName);
    bool startUp = ini != 0;
    if (startUp) {
        ini = 0;
        file = std::fopen(path.c_str(), "r");
        // No file at the first start is usual; any other failure is said.
        if (!file && errno != ENOENT) reportFileError(path, "read", errno);
        if (!file) return;
    } else {
        if (FileSelectPopup("", "*.*", "", "Select a File to Load", VAL_LOAD_BUTTON, 0, 0, 1, 0,
                            path) == VAL_NO_FILE_SELECTED)
            return;
        file = std::fopen(path.c_str(), "r");
        if (!file) {
            ShowMessage("\nSettings file %s cannot be read: %s\n", path.c_str(),
                        std::strerror(errno));
            return;
        }
    }
    LoadedSettings loaded = readSettings(file, path);
    // Opened but not readable (a directory, an I/O error): said, like a file that cannot be opened.
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) reportFileError(path, "read", readError);
    if (linkBusy())
        holdUntilClosed(loaded);
    else
        apply(loaded, menuBar, panel);
}

void SaveSetting(int, int, void *, int) {
    std::string path;
    if (FileSelectPopup("", kSettingsFileName, "", "Select a File to Save", VAL_SAVE_BUTTON, 0, 0,
                        1, 1, path) == VAL_NO_FILE_SELECTED)
        return;
    writeSettingsFile(path.c_str());
}

void Set_BaudRate(int menuBar, int menuItem, void *, int panel) {
    int k = menuItem - MENUBAR_BAUD_9600;
    if (k < 0 || k >= kBaudItems) return;
    SetCtrlIndex(panel, MAIN_BAUDRATE, k);
    for (int i = 0; i < kBaudItems; ++i)
        SetMenuBarAttribute(menuBar, MENUBAR_BAUD_9600 + i, ATTR_CHECKED, i == k);
}
