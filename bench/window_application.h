// The application of a benchmark that drives the window: an offscreen Qt application working
// in its own folder under the system's temporary folder (the message log's file lands
// there), with the main panel shown and the lost-port handler installed, as at start-up.
#pragma once
#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace bench {

class WindowApplication {
public:
    // name: the program's name and the working folder's (quelvane-NAME).
    explicit WindowApplication(const char *name) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(name), nullptr};
        app_ = new QApplication(argc, argv);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / (std::string("quelvane-") + name);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
        DisplayPanel(mainPanel);
        installPortLostHandler();
    }

private:
    QApplication *app_;  // lives as long as the program
};

}  // namespace bench
