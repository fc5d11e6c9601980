// Lints the panel descriptions against the row tables: what a wrong number, a forgotten
// row or an overlong frame would break without a word at run time.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/panels/panel_registry.h"

namespace {

using panels::Enc;
using support::PanelUnderTest;

constexpr int kFrameBuffer = 16;

const platform::ControlDesc *findControl(const PanelUnderTest &p, int id) {
    for (const platform::ControlDesc &c : p.desc->controls)
        if (c.id == id) return &c;
    return nullptr;
}

bool hasReason(const PanelUnderTest &p, int id) {
    for (const support::NoRow &n : p.noRows)
        if (n.control == id) return true;
    return false;
}

int fieldWidth(const panels::Field &f) {
    // clang-format off
    static const std::map<Enc, int> kWidths = {
        {Enc::LowByte, 1}, {Enc::ByteNibbles, 2}, {Enc::WordNibbles, 4}, {Enc::WordBytes, 2},
        {Enc::OnOff, 1},   {Enc::Plus, 1},        {Enc::BitMask4, 1},
    };
    // clang-format on
    return f.enc == Enc::Table ? f.a : kWidths.at(f.enc);
}

// Header byte, family prefix, the row's bytes and the terminator.
int frameLength(const PanelUnderTest &p, const panels::Row &r) {
    int length = 1 + p.prefixLength + r.headLength + 1;
    for (int i = 0; i < r.fieldCount; ++i) length += fieldWidth(r.fields[static_cast<size_t>(i)]);
    return length;
}

class TableLint : public ::testing::TestWithParam<PanelUnderTest> {};

TEST_P(TableLint, ControlNumbersAreUniqueInTheDescription) {
    std::set<int> seen;
    for (const platform::ControlDesc &c : GetParam().desc->controls)
        EXPECT_TRUE(seen.insert(c.id).second) << "control " << c.id << " (" << c.name << ")";
}

TEST_P(TableLint, ControlNumbersAreUniqueInTheRows) {
    std::set<int> seen;
    for (const panels::Row &r : GetParam().rows)
        EXPECT_TRUE(seen.insert(r.control).second) << "row of control " << r.control;
}

TEST_P(TableLint, LabelsAreUniqueAndNotEmpty) {
    std::set<std::string> seen;
    for (const platform::ControlDesc &c : GetParam().desc->controls) {
        EXPECT_STRNE(c.label, "") << c.name;
        EXPECT_TRUE(seen.insert(c.label).second) << "label \"" << c.label << "\"";
    }
}

TEST_P(TableLint, EverySendingControlHasARowOrAReason) {
    const PanelUnderTest &p = GetParam();
    for (const platform::ControlDesc &c : p.desc->controls) {
        if (!support::sends(p, c)) continue;
        bool row = panels::findRow(p.rows, c.id) != nullptr;
        EXPECT_NE(row, hasReason(p, c.id))
            << c.name << (row ? ": has a row and a reason for none" : ": no row and no reason");
    }
}

TEST_P(TableLint, EveryRowBelongsToASendingControl) {
    const PanelUnderTest &p = GetParam();
    for (const panels::Row &r : p.rows) {
        const platform::ControlDesc *c = findControl(p, r.control);
        ASSERT_NE(c, nullptr) << "row of control " << r.control << " that the panel lacks";
        EXPECT_TRUE(support::sends(p, *c)) << c->name << " is not bound to the panel's callback";
    }
}

TEST_P(TableLint, EveryControlARowReadsExists) {
    const PanelUnderTest &p = GetParam();
    for (const panels::Row &r : p.rows)
        for (int i = 0; i < r.fieldCount; ++i) {
            int read = r.fields[static_cast<size_t>(i)].control;
            if (read == panels::kSelf) continue;
            EXPECT_NE(findControl(p, read), nullptr) << "control " << read;
        }
}

TEST_P(TableLint, EveryReasonNamesASendingControl) {
    const PanelUnderTest &p = GetParam();
    for (const support::NoRow &n : p.noRows) {
        const platform::ControlDesc *c = findControl(p, n.control);
        ASSERT_NE(c, nullptr) << "reason for control " << n.control << " that the panel lacks";
        EXPECT_TRUE(support::sends(p, *c)) << c->name;
        EXPECT_STRNE(n.reason, "") << c->name;
    }
}

TEST_P(TableLint, EveryFrameFitsTheFrameBuffer) {
    const PanelUnderTest &p = GetParam();
    for (const panels::Row &r : p.rows)
        EXPECT_LE(frameLength(p, r), kFrameBuffer) << "row of control " << r.control;
}

INSTANTIATE_TEST_SUITE_P(Panels, TableLint, ::testing::ValuesIn(support::panelsUnderTest()),
                         support::panelName);

}  // namespace
