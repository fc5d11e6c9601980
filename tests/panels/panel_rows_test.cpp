// The checks every camera-control panel shares: each row's exact frame, events other
// than the commit, and the closed port.
#include "tests/panels/panel_rows.h"

#include "app/quelvane.h"
#include "platform/ui.h"
#include "tests/panels/panel_registry.h"

namespace support {

std::string rowCaseName(const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; }

void setValue(int panel, int control, int value) {
    SetCtrlVal(panel, control, value);
    int read = 0;
    GetCtrlVal(panel, control, read);
    if (read != value) {
        SetCtrlAttribute(panel, control, value < 0 ? ATTR_MIN_VALUE : ATTR_MAX_VALUE, value);
        SetCtrlVal(panel, control, value);
        GetCtrlVal(panel, control, read);
    }
    ASSERT_EQ(read, value) << "control " << control << " cannot hold " << value;
}

int attributeOf(int panel, int control, int attribute) {
    int value = -1;
    GetCtrlAttribute(panel, control, attribute, value);
    return value;
}

void expectEveryRowCovered(std::span<const panels::Row> rows, const std::vector<RowCase> &cases) {
    for (const panels::Row &r : rows) {
        bool covered = false;
        for (const RowCase &c : cases) covered = covered || c.control == r.control;
        EXPECT_TRUE(covered) << "no case commits control " << r.control;
    }
}

TEST_P(PanelRows, CommitSendsTheRowsFrame) {
    const RowCase &c = GetParam();
    int panel = this->panel(c.panelResource);
    ASSERT_GT(panel, 0);
    connect();
    for (const Setting &s : c.settings) setValue(panel, s.control, s.value);
    commit(panel, c.control);
    Bytes expected = hex(c.expected);
    EXPECT_EQ(hexOf(sent(expected.size())), hexOf(expected));
    EXPECT_EQ(hexOf(sentQuiet(30)), "");
    EXPECT_TRUE(popups.empty());
}

namespace {

const Popup kPortNotConnect{"Error", "ComPort not Connect!!!\n"};

class EveryPanel : public AppFixture, public ::testing::WithParamInterface<PanelUnderTest> {
protected:
    // Calls a sending control's callback as the platform would, with any event; `f`
    // gets the handle, the control and how its callback guards.
    template <typename F>
    void forEachSendingControl(F f) {
        const PanelUnderTest &p = GetParam();
        int handle = panel(p.desc->resourceId);
        ASSERT_GT(handle, 0);
        for (const platform::ControlDesc &c : p.desc->controls)
            if (const Sender *s = senderOf(p, c)) f(handle, c, s->guard);
    }
};

// A right click that acts is covered by the panel's own tests.
TEST_P(EveryPanel, EventsOtherThanCommitDoNothing) {
    for (bool open : {false, true}) {
        if (open) connect();
        clearLog();
        forEachSendingControl([&](int handle, const platform::ControlDesc &c, Guard guard) {
            c.callback(handle, c.id, 2, nullptr, 0, 0);
            if (guard != Guard::RightClickActs)
                c.callback(handle, c.id, EVENT_RIGHT_CLICK, nullptr, 0, 0);
        });
        EXPECT_EQ(hexOf(sentQuiet(30)), "") << (open ? "port open" : "port closed");
        EXPECT_EQ(log(), "");
        EXPECT_TRUE(popups.empty());
    }
}

// A callback that writes without looking at the port is covered by the panel's own tests.
TEST_P(EveryPanel, ClosedPortShowsTheErrorAndSendsNothing) {
    forEachSendingControl([&](int handle, const platform::ControlDesc &c, Guard guard) {
        if (guard == Guard::NoPortCheck) return;
        popups.clear();
        commit(handle, c.id);
        EXPECT_EQ(popups, std::vector<Popup>{kPortNotConnect}) << c.name;
    });
    EXPECT_EQ(hexOf(sentQuiet(30)), "");
    EXPECT_EQ(log(), "");
}

INSTANTIATE_TEST_SUITE_P(Panels, EveryPanel, ::testing::ValuesIn(panelsUnderTest()), panelName);

}  // namespace

}  // namespace support
