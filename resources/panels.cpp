#include "resources/panels.h"

#include "resources/panel_ids.h"

namespace resources {

namespace {

// The tab pages of the main window, left to right; a page whose panel is not in the
// resource is left out.
constexpr int kTabPages[] = {
    PANEL_ZOOM,    PANEL_FOCUS,   PANEL_WHITEBALANCE, PANEL_EXPOSURE, PANEL_IMAGE,
    PANEL_GENERAL, PANEL_PRIVACY, PANEL_OTHER,        PANEL_INQUIRY,  PANEL_PANTILT,
    PANEL_CHIP,    PANEL_IRIS,    PANEL_RUNIN,        PANEL_RAW,
};

const platform::PanelDesc *const kAllPanels[] = {
    &kMainPanel,
    &kRawPanel,
    &kGeneralPanel, &kPrivacyPanel, &kInquiryPanel, &kOtherPanel, &kChipPanel, &kPanTiltPanel,
    &kZoomPanel, &kFocusPanel, &kWhiteBalancePanel, &kExposurePanel, &kImagePanel,
    &kIrisPanel,
    &kRunInPanel,
    &kNewProjectPanel,
    &kTrafficPanel,
    &kInquireAllPanel,
    &kProjectViewPanel,
};

}  // namespace

std::span<const int> tabPages() { return kTabPages; }
std::span<const platform::PanelDesc *const> allPanels() { return kAllPanels; }

}  // namespace resources

std::span<const platform::PanelDesc *const> platform::panelResources() {
    return resources::allPanels();
}
