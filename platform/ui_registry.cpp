/*
 * Keeps the loaded panels and menu bars in two maps by handle and passes control events to their
 * callbacks. Handles come from counters that start at 1 and only go up, so a removed panel's
 * handle is not given out again. Lookups return pointers into the maps: they survive other
 * insertions and removals, but not the removal of their own record.
 */
#include "platform/ui_registry.h"

namespace platform {

UiRegistry &UiRegistry::instance() {
    static UiRegistry registry;
    return registry;
}

PanelRec *UiRegistry::panel(int handle) {
    auto it = panels_.find(handle);
    return it == panels_.end() ? nullptr : &it->second;
}

ControlRec *UiRegistry::control(int panel, int control) {
    PanelRec *p = this->panel(panel);
    if (!p) return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : &it->second;
}

MenuBarRec *UiRegistry::menuBar(int handle) {
    auto it = menuBars_.find(handle);
    return it == menuBars_.end() ? nullptr : &it->second;
}

int UiRegistry::addPanel(PanelRec rec) {
    int handle = nextPanel_++;
    rec.handle = handle;
    // The control records learn their panel's handle here, before the move below hands `rec` over
    // to the map.
    for (auto &[id, c] : rec.controls) c.panel = handle;
    panels_.emplace(handle, std::move(rec));
    return handle;
}

int UiRegistry::addMenuBar(MenuBarRec rec) {
    int handle = nextMenuBar_++;
    menuBars_.emplace(handle, std::move(rec));
    return handle;
}

void UiRegistry::removePanel(int handle) {
    PanelRec *p = panel(handle);
    if (!p) return;
    if (p->menuBar) menuBars_.erase(p->menuBar);
    panels_.erase(handle);
}

int UiRegistry::findPanel(int resourceId) const {
    // The map runs in handle order, so of two panels of one resource the one added first is found.
    for (const auto &[handle, p] : panels_)
        if (p.desc && p.desc->resourceId == resourceId) return handle;
    return -1;
}

std::vector<int> UiRegistry::childrenOf(int panel) const {
    std::vector<int> out;
    for (const auto &[handle, p] : panels_)
        if (p.parent == panel) out.push_back(handle);
    return out;
}

int UiRegistry::deliver(int panel, int control, int event, int data1, int data2) {
    ControlRec *c = this->control(panel, control);
    // A control without a callback gives 0, the same as an unknown one.
    if (!c || !c->callback) return 0;
    return c->callback(panel, control, event, c->callbackData, data1, data2);
}

}  // namespace platform
