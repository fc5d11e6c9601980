#include <gtest/gtest.h>

#include "tests/panels/panel_registry.h"

#include "panels/exposure.h"
#include "panels/focus.h"
#include "panels/white_balance.h"
#include "panels/zoom.h"
#include "resources/exposure_panel.h"
#include "resources/focus_panel.h"
#include "resources/image_panel.h"
#include "resources/panels.h"
#include "resources/whitebalance_panel.h"
#include "resources/zoom_panel.h"

namespace support {

namespace {

constexpr const char *kReadBySpeedButtons = "a speed read by the variable drive buttons";

// clang-format off
constexpr NoRow kZoomNoRows[] = {
    {ZOOM_SPEED,       kReadBySpeedButtons},
    {ZOOM_DZOOM_SPEED, kReadBySpeedButtons},
};
constexpr NoRow kFocusNoRows[] = {
    {FOCUS_SPEED,        kReadBySpeedButtons},
    {FOCUS_AF_MOVE_TIME, "read by AF time set"},
    {FOCUS_AF_INTERVAL,  "read by AF time set"},
};
constexpr NoRow kExposureNoRows[] = {
    {EXP_SPOT_X, "read by spot position set"},
    {EXP_SPOT_Y, "read by spot position set"},
};
constexpr NoRow kImageNoRows[] = {
    {IMAGE_APPLY,        "the image commands are not settled: guard only"},
    {IMAGE_RESET,        "the image commands are not settled: guard only"},
    {IMAGE_EFFECT_APPLY, "the image commands are not settled: guard only"},
    {IMAGE_EFFECT_CLEAR, "the image commands are not settled: guard only"},
};
// clang-format on

}  // namespace

std::span<const PanelUnderTest> panelsUnderTest() {
    // clang-format off
    static const PanelUnderTest kPanels[] = {
        {&resources::kZoomPanel,         {SetCommandZoom},                       panels::zoomRows(),         kZoomNoRows},
        {&resources::kFocusPanel,        {SetCommandFocus},                      panels::focusRows(),        kFocusNoRows},
        {&resources::kWhiteBalancePanel, {SetCommand2A_1},                       panels::whiteBalanceRows(), {}},
        {&resources::kExposurePanel,     {SetCommand2A_2},                       panels::exposureRows(),     kExposureNoRows},
        {&resources::kImagePanel,        {SetCommandImage_1, SetCommandImage_2}, {},                         kImageNoRows},
    };
    // clang-format on
    return kPanels;
}

bool sends(const PanelUnderTest &p, const platform::ControlDesc &c) {
    for (platform::CtrlCallback cb : p.senders)
        if (cb && c.callback == cb) return true;
    return false;
}

std::string panelName(const ::testing::TestParamInfo<PanelUnderTest> &info) {
    return info.param.desc->name;
}

}  // namespace support
