// The panels the table tests know: each panel with camera-control callbacks, the
// callbacks that send for it, its rows, its own frames, and the sending controls that
// have neither with the reason why; and the panels of the resource that are not (yet)
// registered, with the reason. A panel joins every table test by one entry in
// panel_registry.cpp.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "panels/own_frame.h"
#include "panels/row_table.h"
#include "platform/panel_desc.h"

namespace support {

// How a sending callback treats events and a closed port. The common guard acts on the
// commit only and, with the port closed, shows the "Error" popup and sends nothing; the
// other kinds are each covered by the panel's own tests.
enum class Guard {
    Common,
    RightClickActs,  // a right click sends or runs the guard as a commit would
    NoPortCheck,     // writes without looking at the port; a closed port logs the error
};

struct Sender {
    platform::CtrlCallback callback;
    Guard guard = Guard::Common;
};

// `count` consecutive controls from `control` send nothing themselves.
struct NoRow {
    int control;
    const char *reason;
    int count = 1;
};

struct PanelUnderTest {
    const platform::PanelDesc *desc;
    std::span<const Sender> senders;
    std::span<const panels::Row> rows;
    std::span<const panels::OwnFrame> ownFrames;
    std::span<const NoRow> noRows;
    int prefixLength = 2;  // the family prefix: 01 04, 01 06, 09 04; 1 for 99
    // Callbacks of the panel outside the camera-control tables (port, log, chain
    // commands, display switches), each with tests of its own.
    std::span<const platform::CtrlCallback> others = {};
};

// A panel of the resource that is not in the registry, and why.
struct Unregistered {
    int resourceId;
    const char *reason;
};

std::span<const PanelUnderTest> panelsUnderTest();
std::span<const Unregistered> unregisteredPanels();

// The sender `c` is bound to, nullptr when it is bound to none of the panel's.
const Sender *senderOf(const PanelUnderTest &p, const platform::ControlDesc &c);
inline bool sends(const PanelUnderTest &p, const platform::ControlDesc &c) {
    return senderOf(p, c) != nullptr;
}

inline void PrintTo(const PanelUnderTest &p, std::ostream *os) { *os << p.desc->name; }

std::string panelName(const ::testing::TestParamInfo<PanelUnderTest> &info);

}  // namespace support
