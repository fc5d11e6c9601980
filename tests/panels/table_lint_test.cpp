// Lints the panel descriptions against the row tables and own frames of every registered
// panel: what a wrong number, a forgotten row or an overlong frame would break without a
// word at run time; and the registry against the resource, so no panel escapes the lint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "resources/panels.h"
#include "tests/panels/panel_registry.h"

namespace {

using panels::Enc;
using panels::Field;
using panels::OwnFrame;
using panels::Row;
using platform::ControlDesc;
using support::NoRow;
using support::PanelUnderTest;

constexpr int kFrameBuffer = 16;

const ControlDesc *findControl(const PanelUnderTest &p, int id) {
    for (const ControlDesc &c : p.desc->controls)
        if (c.id == id) return &c;
    return nullptr;
}

bool isOther(const PanelUnderTest &p, platform::CtrlCallback cb) {
    return std::find(p.others.begin(), p.others.end(), cb) != p.others.end();
}

// Where a control's commit is described: its row, its own frame, its reason for none.
int placesOf(const PanelUnderTest &p, int id) {
    int places = panels::findRow(p.rows, id) != nullptr;
    for (const OwnFrame &o : p.ownFrames) places += o.control == id;
    for (const NoRow &n : p.noRows) places += id >= n.control && id < n.control + n.count;
    return places;
}

int fieldWidth(const Field &f) {
    // clang-format off
    // LowByte, ByteNibbles, WordNibbles, WordBytes, OnOff, Plus, (Table), BitMask4, (Fixed)
    constexpr std::array<int, 9> kWidths = {1, 2, 4, 2, 1, 1, 0, 1, 0};
    // clang-format on
    if (f.enc == Enc::Table) return f.a;
    if (f.enc == Enc::Fixed) return f.b;
    return kWidths[static_cast<size_t>(f.enc)];
}

// Header byte, family prefix, the row's bytes and the terminator.
int frameLength(const PanelUnderTest &p, const Row &r) {
    int length = 1 + p.prefixLength + r.headLength + 1;
    for (int i = 0; i < r.fieldCount; ++i) length += fieldWidth(r.fields[static_cast<size_t>(i)]);
    return length;
}

// The controls a field reads: four for a bit mask, none for fixed bytes.
std::pair<int, int> controlsRead(const Field &f) {
    if (f.enc == Enc::Fixed || f.control == panels::kSelf) return {0, 0};
    return {f.control, f.enc == Enc::BitMask4 ? 4 : 1};
}

class TableLint : public ::testing::TestWithParam<PanelUnderTest> {};

TEST_P(TableLint, ControlNumbersAreUniqueInTheDescriptionAndFromTwo) {
    std::set<int> seen;
    for (const ControlDesc &c : GetParam().desc->controls) {
        EXPECT_TRUE(seen.insert(c.id).second) << "control " << c.id << " (" << c.name << ")";
        EXPECT_GE(c.id, 2) << c.name;
    }
}

TEST_P(TableLint, ObjectNamesAreUniqueAndNotEmpty) {
    std::set<std::string> seen;
    for (const ControlDesc &c : GetParam().desc->controls) {
        EXPECT_STRNE(c.name, "") << "control " << c.id;
        EXPECT_TRUE(seen.insert(c.name).second) << "name \"" << c.name << "\"";
    }
}

TEST_P(TableLint, LabelsAreUniqueAndNotEmpty) {
    std::set<std::string> seen;
    for (const ControlDesc &c : GetParam().desc->controls) {
        EXPECT_STRNE(c.label, "") << c.name;
        EXPECT_TRUE(seen.insert(c.label).second) << "label \"" << c.label << "\"";
    }
}

TEST_P(TableLint, NoControlHasTwoRowsOrOwnFrames) {
    std::set<int> seen;
    for (const Row &r : GetParam().rows)
        EXPECT_TRUE(seen.insert(r.control).second) << "row of control " << r.control;
    for (const OwnFrame &o : GetParam().ownFrames)
        EXPECT_TRUE(seen.insert(o.control).second) << "own frame of control " << o.control;
}

// Every control bound to a sending callback sends through a row or its own frame, or is
// listed with the reason it sends nothing itself; no control is in two places.
TEST_P(TableLint, EverySendingControlHasARowAnOwnFrameOrAReason) {
    const PanelUnderTest &p = GetParam();
    for (const ControlDesc &c : p.desc->controls) {
        if (!support::sends(p, c)) continue;
        int places = placesOf(p, c.id);
        EXPECT_EQ(places, 1) << c.name << (places ? ": in more than one place" : ": no row, own frame or reason");
    }
}

TEST_P(TableLint, EveryRowAndOwnFrameBelongsToASendingControl) {
    const PanelUnderTest &p = GetParam();
    for (const Row &r : p.rows) {
        const ControlDesc *c = findControl(p, r.control);
        ASSERT_NE(c, nullptr) << "row of control " << r.control << " that the panel lacks";
        EXPECT_TRUE(support::sends(p, *c)) << c->name << " is not bound to a sending callback";
    }
    for (const OwnFrame &o : p.ownFrames) {
        const ControlDesc *c = findControl(p, o.control);
        ASSERT_NE(c, nullptr) << "own frame of control " << o.control << " that the panel lacks";
        EXPECT_TRUE(support::sends(p, *c)) << c->name << " is not bound to a sending callback";
        EXPECT_NE(o.send, nullptr) << c->name;
        EXPECT_TRUE(o.why && *o.why) << c->name << ": no word on what a row could not express";
    }
}

TEST_P(TableLint, EveryControlARowReadsExists) {
    const PanelUnderTest &p = GetParam();
    for (const Row &r : p.rows)
        for (int i = 0; i < r.fieldCount; ++i) {
            auto [first, count] = controlsRead(r.fields[static_cast<size_t>(i)]);
            for (int id = first; id < first + count; ++id)
                EXPECT_NE(findControl(p, id), nullptr) << "row of control " << r.control << " reads " << id;
        }
}

TEST_P(TableLint, EveryReasonNamesSendingControls) {
    const PanelUnderTest &p = GetParam();
    for (const NoRow &n : p.noRows) {
        EXPECT_GE(n.count, 1) << "reason for control " << n.control;
        for (int id = n.control; id < n.control + n.count; ++id) {
            const ControlDesc *c = findControl(p, id);
            ASSERT_NE(c, nullptr) << "reason for control " << id << " that the panel lacks";
            EXPECT_TRUE(support::sends(p, *c)) << c->name;
        }
        EXPECT_TRUE(n.reason && *n.reason) << "control " << n.control;
    }
}

TEST_P(TableLint, EveryFrameFitsTheFrameBuffer) {
    const PanelUnderTest &p = GetParam();
    for (const Row &r : p.rows)
        EXPECT_LE(frameLength(p, r), kFrameBuffer) << "row of control " << r.control;
}

// A callback the registry does not know would send without the lint looking at it.
TEST_P(TableLint, EveryCallbackIsASenderOrKnownAsAnother) {
    const PanelUnderTest &p = GetParam();
    for (const ControlDesc &c : p.desc->controls) {
        if (!c.callback) continue;
        EXPECT_TRUE(support::sends(p, c) || isOther(p, c.callback)) << c.name << ": unknown callback";
    }
}

TEST_P(TableLint, EverySenderIsBoundToAControl) {
    const PanelUnderTest &p = GetParam();
    ASSERT_FALSE(p.senders.empty());
    for (const support::Sender &s : p.senders) {
        bool bound = false;
        for (const ControlDesc &c : p.desc->controls) bound = bound || c.callback == s.callback;
        EXPECT_TRUE(bound) << "a sender bound to no control";
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, TableLint, ::testing::ValuesIn(support::panelsUnderTest()),
                         support::panelName);

// How often the registry holds a panel, and whether it is listed as unregistered.
std::pair<int, bool> registration(int resourceId) {
    int registered = 0;
    for (const PanelUnderTest &p : support::panelsUnderTest()) registered += p.desc->resourceId == resourceId;
    bool listed = false;
    for (const support::Unregistered &u : support::unregisteredPanels())
        listed = listed || u.resourceId == resourceId;
    return {registered, listed};
}

TEST(Registry, EveryPanelOfTheResourceIsRegisteredOnceOrListed) {
    for (const platform::PanelDesc *d : resources::allPanels()) {
        auto [registered, listed] = registration(d->resourceId);
        EXPECT_EQ(registered + listed, 1) << d->name << (listed ? ": registered and listed" : "");
    }
}

TEST(Registry, EveryTabPageIsRegisteredOrListed) {
    for (int page : resources::tabPages()) {
        auto [registered, listed] = registration(page);
        EXPECT_EQ(registered + listed, 1) << "page " << page;
    }
}

TEST(Registry, RegisteredPanelsAreTheResourcesOwn) {
    auto all = resources::allPanels();
    for (const PanelUnderTest &p : support::panelsUnderTest())
        EXPECT_NE(std::find(all.begin(), all.end(), p.desc), all.end()) << p.desc->name;
    for (const support::Unregistered &u : support::unregisteredPanels())
        EXPECT_TRUE(u.reason && *u.reason) << "panel " << u.resourceId;
}

}  // namespace
