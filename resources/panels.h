// Every panel of the resource, and the tab pages of the main window in their order.
#pragma once
#include <span>

#include "platform/panel_desc.h"

namespace resources {

extern const platform::PanelDesc kMainPanel;
extern const platform::PanelDesc kNewProjectPanel;

std::span<const int> tabPages();
std::span<const platform::PanelDesc *const> allPanels();

}  // namespace resources
