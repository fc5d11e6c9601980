// Start-up and shut-down: the command line, the main panel, the settings file and the
// event loop.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

int mainPanel = 0;

namespace {

int runApplication(int argc, char **argv) {
    QApplication application(argc, argv);  // brings the platform up
    QApplication::setApplicationName(QStringLiteral("Quelvane"));
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
    if (mainPanel < 0) return -1;
    installPortLostHandler();
    startUpHooks();
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    DisplayPanel(mainPanel);
    RunUserInterface();
    if (!writeSettingsFile(kSettingsFileName))
        std::fprintf(stderr, "quelvane: %s could not be written\n", kSettingsFileName);
    closeSerialLinkAtQuit();
    DiscardPanel(mainPanel);
    mainPanel = 0;
    return 0;
}

}  // namespace

int quelvaneMain(int argc, char **argv) {
    CommandLine options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "quelvane: %s\n%s", error.c_str(), commandLineHelp());
        return 2;
    }
    if (options.help) {
        std::fputs(commandLineHelp(), stdout);
        return 0;
    }
    if (options.listControls) {
        std::fputs(controlCatalogue().c_str(), stdout);
        return 0;
    }
    for (const auto &[port, device] : options.ports) platform::mapPortToDevice(port, device);
    return runApplication(argc, argv);
}
