// Row cases of the camera-control panels: set some controls, commit one, and read the
// frame that goes on the line (camera 1: header 81).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "panels/row_table.h"
#include "tests/support/app_fixture.h"

namespace support {

struct Setting {
    int control;
    int value;
};

struct RowCase {
    const char *name;
    int panelResource;
    std::vector<Setting> settings;  // set in order before the commit
    int control;                    // the control committed
    const char *expected;           // the whole frame on the line
};

inline void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }

std::string rowCaseName(const ::testing::TestParamInfo<RowCase> &info);

// Sets a control's value, first widening a numeric's range when it would clamp (the
// callbacks must cope with any value a control can hold).
void setValue(int panel, int control, int value);

// A control attribute (ATTR_DIMMED, ATTR_VISIBLE, ...), -1 when it cannot be read.
int attributeOf(int panel, int control, int attribute);

class PanelRows : public AppFixture, public ::testing::WithParamInterface<RowCase> {};

// Every row of `rows` is committed by at least one of `cases`.
void expectEveryRowCovered(std::span<const panels::Row> rows, const std::vector<RowCase> &cases);

}  // namespace support
