// The camera-control panels the table tests know: each panel's description, the
// callbacks that send for it, its rows, and the sending controls that have no row with
// the reason why. A new panel joins every table test by one entry in panel_registry.cpp.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "panels/row_table.h"
#include "platform/panel_desc.h"

namespace support {

struct NoRow {
    int control;
    const char *reason;
};

struct PanelUnderTest {
    const platform::PanelDesc *desc;
    std::array<platform::CtrlCallback, 2> senders;  // the callbacks that look up the rows
    std::span<const panels::Row> rows;
    std::span<const NoRow> noRows;
    int prefixLength = 2;  // the family prefix: 01 04
};

std::span<const PanelUnderTest> panelsUnderTest();

// True when `c` is bound to one of the panel's sending callbacks.
bool sends(const PanelUnderTest &p, const platform::ControlDesc &c);

inline void PrintTo(const PanelUnderTest &p, std::ostream *os) { *os << p.desc->name; }

std::string panelName(const ::testing::TestParamInfo<PanelUnderTest> &info);

}  // namespace support
