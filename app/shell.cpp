// Quitting and the machine-type menu.
#include <algorithm>
#include <vector>

#include "app/app.h"
#include "app/machine_type.h"
#include "app/quelvane.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

// A function static, so it is ready even when another file's static set-up is the first to use it.
QuitGuard &quitGuard() {
    static QuitGuard guard = nullptr;
    return guard;
}

std::vector<QuitHook> &quitHooks() {
    static std::vector<QuitHook> hooks;
    return hooks;
}

// Hooks run first, in the order they were added, while the link and the event loop are still up. A
// failed save is told in a popup but does not hold up quitting.
void quitWithoutAsking() {
    // A hook must not add a new hook: growing the vector would invalidate this loop.
    for (QuitHook hook : quitHooks())
        hook();
    storeSettingsAtQuit();
    closeSerialLinkAtQuit();
    QuitUserInterface(0);
}

void quitApplication() {
    // With no guard set quitting goes straight on; a guard that returns false cancels it.
    if (quitGuard() && !quitGuard()()) return;
    quitWithoutAsking();
}

// The main window's close box is one more way out, and takes the same road as Quit.
int mainPanelEvent(int, int event, void *, int, int) {
    if (event == EVENT_CLOSE) quitApplication();
    return 0;
}

}  // namespace

void setQuitGuard(QuitGuard guard) {
    quitGuard() = guard;
}

// A hook added twice is kept once, so it runs once at quit.
void addQuitHook(QuitHook hook) {
    auto &hooks = quitHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

// Passes over the guard, which could otherwise refuse to quit.
void quitOnTerminationRequest() {
    ShowMessage("\nTermination requested: quitting\n");
    quitWithoutAsking();
}

void installQuitOnClose(int panel) {
    InstallPanelCallback(panel, mainPanelEvent, nullptr);
}

int Quit(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT) quitApplication();
    return 0;
}

void MenuQuit(int, int, void *, int) {
    quitApplication();
}

void SetMachine(int menuBar, int menuItem, void *, int) {
    // Any other menu item gives 0 and leaves the controls and check marks as they are.
    int type = menuItem == MENUBAR_MACHINE_TYPE1 ? 1 : menuItem == MENUBAR_MACHINE_TYPE2 ? 2 : 0;
    if (type == 0) return;
    for (const MachineRow &row : machineRows()) {
        int panel = FindPanel(row.panelResource);
        int value = type == 1 ? row.type1 : row.type2;
        // A row carries one number for each type; the row's attribute decides whether that number
        // is the control's value or one of its attributes.
        if (row.attribute == kMachineValue)
            SetCtrlVal(panel, row.control, value);
        else
            SetCtrlAttribute(panel, row.control, row.attribute, value);
    }
    SetMenuBarAttribute(menuBar, MENUBAR_MACHINE_TYPE1, ATTR_CHECKED, type == 1);
    SetMenuBarAttribute(menuBar, MENUBAR_MACHINE_TYPE2, ATTR_CHECKED, type == 2);
}
