// Cases for the camera-control panels: set some controls, commit one, and read what went
// on the line off the pseudo-terminal.
#pragma once
#include <string>
#include <vector>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace panel_cases {

struct Set {
    int control;
    int value;
};

struct FrameCase {
    const char *name;
    int panelResource;
    std::vector<Set> sets;
    int control;           // the control the operator commits
    int address;           // the camera selected on the main panel
    const char *expected;  // bytes on the line, in order
};

inline std::string caseName(const ::testing::TestParamInfo<FrameCase> &info) {
    return info.param.name;
}

class PanelFixture : public support::AppFixture {
protected:
    // Sets a control; a numeric whose range is narrower than the value is widened first,
    // so that a case can show that only the low bits of a value go out.
    void setValue(int panel, int control, int value) {
        int maximum = 0;
        if (GetCtrlAttribute(panel, control, ATTR_MAX_VALUE, maximum) == 0 && maximum > 0 &&
            value > maximum)
            SetCtrlAttribute(panel, control, ATTR_MAX_VALUE, value);
        SetCtrlVal(panel, control, value);
    }

    void prepare(const FrameCase &c) {
        SetCtrlVal(mainPanel, MAIN_DEVICE, c.address);
        int p = panel(c.panelResource);
        for (const Set &s : c.sets)
            setValue(p, s.control, s.value);
    }

    void deliver(int panelResource, int control, int event) {
        platform::UiRegistry::instance().deliver(panel(panelResource), control, event);
    }

    // Runs a case with the port open and checks the line carries exactly its bytes.
    void expectFrames(const FrameCase &c) {
        connect();
        prepare(c);
        commit(panel(c.panelResource), c.control);
        support::Bytes expected = support::hex(c.expected);
        EXPECT_EQ(support::hexOf(sent(expected.size())), support::hexOf(expected));
        EXPECT_EQ(support::hexOf(sentQuiet(50)), "") << "more than the expected frames";
        EXPECT_TRUE(popups.empty());
    }

    // With the port closed: the guard's popup, nothing on the line, nothing in the log.
    void expectGuardPopup(int panelResource, int control) {
        clearLog();
        commit(panel(panelResource), control);
        EXPECT_EQ(popups,
                  (std::vector<support::Popup>{{kPortNotConnectTitle, kPortNotConnectText}}));
        EXPECT_EQ(log(), "");
        EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
    }
};

// Events other than the commit that a control may receive.
constexpr int kOtherEvents[] = {0, 2, 3, EVENT_RIGHT_CLICK, EVENT_TIMER_TICK};

}  // namespace panel_cases
