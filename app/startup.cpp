// Start-up and shut-down: the command line, the main panel, the settings file and the
// event loop.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/file_places.h"
#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/simulation.h"
#include "app/traffic_view.h"
#include "platform/rs232.h"
#include "platform/runtime.h"
#include "platform/termination.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "results/store.h"

// Set by runApplication when the panel loads and back to 0 once it is discarded; negative if
// loading failed.
int mainPanel = 0;

namespace {

// The links named with --link, opened beside the port; one that cannot be opened is said.
void openCommandLineLinks(const std::vector<std::string> &links) {
    // A link that fails is reported in the log and on stderr, and the remaining ones are still
    // tried.
    for (const std::string &device : links) {
        std::string error;
        if (openExtraLink(device, error)) continue;
        ShowMessage("\nLink %s not opened: %s\n", device.c_str(), error.c_str());
        std::fprintf(stderr, "quelvane: link %s not opened: %s\n", device.c_str(), error.c_str());
    }
}

int runApplication(int argc, char **argv, std::span<const StartUpHook> startUpHooks,
                   const std::string &simulated, int cameras,
                   const std::vector<std::string> &links) {
    // Built first, and so destroyed last, after everything below that uses the user interface.
    platform::Runtime runtime(argc, argv);
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
    if (mainPanel < 0) return -1;
    installPortLostHandler();
    installQuitOnClose(mainPanel);
    // Hooks find the main panel loaded, but not yet displayed and without the saved settings.
    for (StartUpHook hook : startUpHooks)
        hook();
    showFilePlaces();
    // Subscribed before the command line's links are opened, so the view receives what they put on
    // the feed from the start.
    installTrafficView(mainPanel);
    // The first call of LoadSetting reads setup.ini without asking; later calls open the file
    // dialogue.
    LoadSetting(GetPanelMenuBar(mainPanel), 0, nullptr, mainPanel);
    openCommandLineLinks(links);
    if (!simulated.empty()) {
        // Comes after LoadSetting, which would otherwise put the file's port number over this one.
        SetCtrlVal(mainPanel, MAIN_COMPORT, 1);
        ShowMessage("Simulated chain of %d camera%s on port 1 (%s): switch Connected on, then "
                    "press Address set.\n",
                    cameras, cameras == 1 ? "" : "s", simulated.c_str());
    }
    DisplayPanel(mainPanel);
    // SIGTERM and SIGINT quit as the Quit button does, with no one to ask.
    const platform::TerminationWatch termination(quitOnTerminationRequest);
    RunUserInterface();
    // The quit path has already stored the settings and closed the port; this also covers an event
    // loop that ended another way. The values are read from the panel's controls, so it has to
    // happen before DiscardPanel.
    if (!writeSettingsFile(appFilePath(kSettingsFileName).c_str()))
        std::fprintf(stderr, "quelvane: %s could not be written\n",
                     appFilePath(kSettingsFileName).c_str());
    closeSerialLinkAtQuit();
    // Needs the panel still loaded, to save the view's place and detach its table.
    removeTrafficView();
    DiscardPanel(mainPanel);
    mainPanel = 0;
    return 0;
}

}  // namespace

// Returns 2 for a bad command line, 1 when there is no display or the simulated chain fails, and
// otherwise what the chosen action returns; runApplication gives -1 when the main panel cannot be
// loaded.
int quelvaneMain(int argc, char **argv, std::span<const StartUpHook> startUpHooks) {
    CommandLine options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "quelvane: %s\n%s", error.c_str(), commandLineHelp());
        return 2;
    }
    // A store's password among the arguments is wiped from the process list at once.
    if (results::hidePasswordArguments(argc, argv))
        std::fprintf(stderr, "quelvane: %s", results::passwordArgumentWarning());
    // Help, version and the control list are answered before the display check, so they work
    // without a display.
    if (options.help) {
        std::fputs(commandLineHelp(), stdout);
        return 0;
    }
    if (options.version) return printVersion();
    if (options.listControls) {
        std::fputs(controlCatalogue().c_str(), stdout);
        return 0;
    }
    if (const std::string reason = platform::missingDisplay(argc, argv); !reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    // Set before runApplication, which shows the file places and reads setup.ini.
    useFilePlaces(options.userFolders);
    setResultsStore(options.results);
    // With a simulated chain, port 1 is mapped again after this loop, so the chain's mapping is
    // the last one made.
    for (const auto &[port, device] : options.ports) platform::mapPortToDevice(port, device);
    if (options.resendMs > 0) platform::setNetworkReplyTimeout(options.resendMs);
    std::string simulated;
    if (options.simulate > 0) {
        simulated = startSimulatedChain(options.simulate, error);
        if (simulated.empty()) {
            std::fprintf(stderr, "quelvane: the simulated chain could not start: %s\n", error.c_str());
            return 1;
        }
    }
    int result =
        runApplication(argc, argv, startUpHooks, simulated, options.simulate, options.links);
    // runApplication has closed the port by now, so the chain's device goes away only after its
    // user.
    stopSimulatedChain();
    return result;
}
