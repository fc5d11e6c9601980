// The serial settings: "setup.ini" at start and at quit, the load and save menu items,
// and the baud-rate menu.
#include <cstdio>
#include <string>

#include "app/app.h"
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

void applySettings(std::FILE *file, int menuBar, int panel) {
    std::string line;
    if (readSettingLine(file, line)) {
        std::optional<int> baud = settingValue(line);
        for (int k = 0; baud && k < kBaudItems; ++k)
            if (kBaudRates[k] == *baud) Set_BaudRate(menuBar, MENUBAR_BAUD_9600 + k, nullptr, panel);
    }
    if (!readSettingLine(file, line)) return;
    std::optional<int> port = settingValue(line);
    if (!port) return;
    // A port number outside the control's range is refused rather than forced into it.
    int minimum = 0, maximum = 0;
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_MIN_VALUE, minimum);
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_MAX_VALUE, maximum);
    if (*port >= minimum && *port <= maximum) SetCtrlVal(mainPanel, MAIN_COMPORT, *port);
}

}  // namespace

bool writeSettingsFile(const char *path) {
    int baud = 9600;
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, baud);
    GetCtrlVal(mainPanel, MAIN_COMPORT, ComPort);
    const std::string text = settingsText(baud, ComPort);
    // Through a temporary file renamed over the old one: a crash never leaves half a file.
    return platform::writeIniFileAtomically(path, [&text](const auto &sink) { return sink(text); }) ==
           platform::kIniOk;
}

void LoadSetting(int menuBar, int, void *, int panel) {
    std::FILE *file = nullptr;
    bool startUp = ini != 0;
    if (startUp) {
        file = std::fopen(appFilePath(kSettingsFileName).c_str(), "r");
        if (!file) {
            ini = 0;
            return;
        }
    } else {
        std::string path;
        if (FileSelectPopup("", "*.*", "", "Select a File to Load", VAL_LOAD_BUTTON, 0, 0, 1, 0,
                            path) == VAL_NO_FILE_SELECTED)
            return;
        file = std::fopen(path.c_str(), "r");
        if (!file) return;
    }
    applySettings(file, menuBar, panel);
    std::fclose(file);
    if (startUp) ini = 0;
}

void SaveSetting(int, int, void *, int) {
    std::string path;
    if (FileSelectPopup("", kSettingsFileName, "", "Select a File to Save", VAL_SAVE_BUTTON, 0, 0,
                        1, 1, path) == VAL_NO_FILE_SELECTED)
        return;
    if (!writeSettingsFile(path.c_str())) ShowMessage("Settings file %s could not be written\n", path.c_str());
}

void Set_BaudRate(int menuBar, int menuItem, void *, int panel) {
    int k = menuItem - MENUBAR_BAUD_9600;
    if (k < 0 || k >= kBaudItems) return;
    SetCtrlIndex(panel, MAIN_BAUDRATE, k);
    for (int i = 0; i < kBaudItems; ++i)
        SetMenuBarAttribute(menuBar, MENUBAR_BAUD_9600 + i, ATTR_CHECKED, i == k);
}
