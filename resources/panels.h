// Every panel of the resource, and the tab pages of the main window in their order.
#pragma once
#include <span>

#include "platform/panel_desc.h"

namespace resources {

extern const platform::PanelDesc kMainPanel;
extern const platform::PanelDesc kRawPanel;
extern const platform::PanelDesc kGeneralPanel, kPrivacyPanel, kInquiryPanel, kOtherPanel, kChipPanel, kPanTiltPanel;
extern const platform::PanelDesc kZoomPanel, kFocusPanel, kWhiteBalancePanel, kExposurePanel, kImagePanel;
extern const platform::PanelDesc kIrisPanel;
extern const platform::PanelDesc kRunInPanel;
extern const platform::PanelDesc kNewProjectPanel;
extern const platform::PanelDesc kTrafficPanel;
extern const platform::PanelDesc kInquireAllPanel;
extern const platform::PanelDesc kProjectViewPanel;

std::span<const int> tabPages();
std::span<const platform::PanelDesc *const> allPanels();

}  // namespace resources
