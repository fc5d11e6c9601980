// Lints what the operator reads on every panel of the resource: each control says what it
// does in its tool tip, each numeric box names its base and its range in that base (both
// camera types where the machine menu changes it), no two controls of one window share an
// accessible name, and a quantity that appears on two pages has one range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/machine_type.h"
#include "platform/ui.h"
#include "resources/focus_panel.h"
#include "resources/general_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/panel_ids.h"
#include "resources/panels.h"

namespace {

using platform::ControlDesc;
using platform::CtrlKind;
using platform::NumFormat;
using platform::PanelDesc;

// Kinds that carry no tool tip of their own: a timer has no widget, a tab control is
// the frame of its pages (each named by its title), an address LED shows its address.
bool needsToolTip(CtrlKind kind) {
    return kind != CtrlKind::Timer && kind != CtrlKind::Tabs && kind != CtrlKind::Led;
}

struct Range {
    int minimum;
    int maximum;
    bool operator==(const Range &) const = default;
};

void PrintTo(const Range &r, std::ostream *os) {
    *os << std::hex << "0x" << r.minimum << "..0x" << r.maximum;
}

// A range as the box shows its values: hexadecimal as wide as the largest value.
std::string valuesText(NumFormat format, Range r) {
    char buf[48];
    if (format == NumFormat::Decimal) {
        std::snprintf(buf, sizeof buf, "%d..%d", r.minimum, r.maximum);
        return buf;
    }
    int width = std::snprintf(nullptr, 0, "%X", static_cast<unsigned>(r.maximum));
    std::snprintf(buf, sizeof buf, "0x%0*X..0x%0*X", width, r.minimum, width, r.maximum);
    return buf;
}

// The ranges of a control on machine types 1 and 2, from the resource and the machine rows.
std::pair<Range, Range> machineRanges(const PanelDesc &p, const ControlDesc &c) {
    Range type1{c.minimum, c.maximum}, type2{c.minimum, c.maximum};
    for (const MachineRow &row : machineRows()) {
        if (row.panelResource != p.resourceId || row.control != c.id) continue;
        if (row.attribute == ATTR_MAX_VALUE) type1.maximum = row.type1, type2.maximum = row.type2;
        if (row.attribute == ATTR_MIN_VALUE) type1.minimum = row.type1, type2.minimum = row.type2;
    }
    return {type1, type2};
}

// What a numeric box's tool tip must contain: "hex, 0x00..0xFF", "decimal, 0..7", or
// both machine types' ranges where they differ.
std::string rangeHint(const PanelDesc &p, const ControlDesc &c) {
    const char *base = c.format == NumFormat::Hex ? "hex, " : "decimal, ";
    auto [type1, type2] = machineRanges(p, c);
    if (type1 == type2) return base + valuesText(c.format, type1);
    return base + valuesText(c.format, type1) + " (machine type 1) or " +
           valuesText(c.format, type2) + " (machine type 2)";
}

class ControlTexts : public ::testing::TestWithParam<const PanelDesc *> {};

TEST_P(ControlTexts, EveryControlTheOperatorUsesHasAToolTip) {
    for (const ControlDesc &c : GetParam()->controls) {
        if (!needsToolTip(c.kind)) continue;
        EXPECT_TRUE(c.hint && *c.hint) << c.name << " (\"" << c.label << "\") has no tool tip";
    }
}

TEST_P(ControlTexts, EveryNumericBoxNamesItsBaseAndRange) {
    const PanelDesc &p = *GetParam();
    for (const ControlDesc &c : p.controls) {
        if (c.kind != CtrlKind::Numeric) continue;
        std::string expected = rangeHint(p, c);
        std::string hint = c.hint ? c.hint : "";
        EXPECT_NE(hint.find(expected), std::string::npos)
            << c.name << ": the tool tip should say \"" << expected << "\"; it says \"" << hint
            << "\"";
    }
}

// The range the machine menu's type 1 gives is the one a box starts with.
TEST_P(ControlTexts, TheResourceRangeIsMachineType1s) {
    const PanelDesc &p = *GetParam();
    for (const ControlDesc &c : p.controls) {
        if (c.kind != CtrlKind::Numeric) continue;
        EXPECT_EQ(machineRanges(p, c).first, (Range{c.minimum, c.maximum})) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, ControlTexts, ::testing::ValuesIn(resources::allPanels()),
                         [](const auto &info) { return std::string(info.param->name); });

// The panels that share one window: the main panel with its tab pages; every other panel
// (a popup) is a window of its own.
std::vector<std::vector<const PanelDesc *>> windows() {
    auto pages = resources::tabPages();
    std::vector<const PanelDesc *> main;
    std::vector<std::vector<const PanelDesc *>> all;
    for (const PanelDesc *p : resources::allPanels()) {
        bool page = std::find(pages.begin(), pages.end(), p->resourceId) != pages.end();
        if (page || p->resourceId == PANEL_MAIN)
            main.push_back(p);
        else
            all.push_back({p});
    }
    all.push_back(main);
    return all;
}

TEST(ControlNames, AreUniqueAcrossEachWindow) {
    for (const auto &window : windows()) {
        std::map<std::string, std::string> seen;  // accessible name -> object name
        for (const PanelDesc *p : window)
            for (const ControlDesc &c : p->controls) {
                if (c.kind == CtrlKind::Timer) continue;
                std::string object = std::string(p->name) + "." + c.name;
                auto [it, fresh] = seen.emplace(c.label, object);
                EXPECT_TRUE(fresh)
                    << "\"" << c.label << "\" names both " << it->second << " and " << object;
            }
    }
}

const ControlDesc &controlOf(const PanelDesc &p, int id) {
    for (const ControlDesc &c : p.controls)
        if (c.id == id) return c;
    ADD_FAILURE() << p.name << " has no control " << id;
    return p.controls.front();
}

// One quantity on two pages; `shift` bits dropped from the first to give the second
// (the near limit holds the upper byte of a focus position).
struct SameQuantity {
    const char *what;
    const PanelDesc *first;
    int firstControl;
    const PanelDesc *second;
    int secondControl;
    int shift;
};

TEST(ControlRanges, AQuantityOnTwoPagesHasOneRange) {
    // clang-format off
    const SameQuantity cases[] = {
        {"focus position",   &resources::kFocusPanel,   FOCUS_POSITION, &resources::kGeneralPanel, GENERAL_FOCUS_POS, 0},
        {"focus near limit", &resources::kFocusPanel,   FOCUS_POSITION, &resources::kFocusPanel,   FOCUS_NEAR_LIMIT,  8},
        {"privacy mask",     &resources::kPrivacyPanel, PRIVACY_MASK,   &resources::kInquiryPanel, INQ_PRIVACY_POS,   0},
    };
    // clang-format on
    for (const SameQuantity &q : cases) {
        const ControlDesc &a = controlOf(*q.first, q.firstControl);
        const ControlDesc &b = controlOf(*q.second, q.secondControl);
        for (auto [ra, rb] :
             {std::pair{machineRanges(*q.first, a).first, machineRanges(*q.second, b).first},
              std::pair{machineRanges(*q.first, a).second, machineRanges(*q.second, b).second}}) {
            EXPECT_EQ((Range{ra.minimum >> q.shift, ra.maximum >> q.shift}), rb) << q.what;
        }
    }
}

}  // namespace
