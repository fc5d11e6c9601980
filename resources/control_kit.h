// Short constructors for control descriptions, so each panel's table reads one row per
// control.
#pragma once
#include "platform/panel_desc.h"

namespace resources {

using platform::ControlDesc;
using platform::CtrlCallback;
using platform::CtrlKind;
using platform::NumFormat;
using platform::RingItem;

// Base of the kit: the other constructors call it, directly or through numeric(), then overwrite
// the kind and add their own fields. Fields it does not set, such as row, col and the limits, keep
// the values ControlDesc starts with.
constexpr ControlDesc button(int id, const char *name, const char *label, CtrlCallback cb,
                             int group, const char *hint = nullptr) {
    ControlDesc c;
    c.id = id, c.kind = CtrlKind::Button, c.name = name, c.label = label, c.callback = cb;
    c.group = group, c.hint = hint;
    return c;
}

constexpr ControlDesc toggle(int id, const char *name, const char *label, CtrlCallback cb,
                             int group, int initial = 0, const char *hint = nullptr) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    // The kind has to be set after the call, because button() has already written Button there;
    // the same order holds in the constructors below.
    c.kind = CtrlKind::Toggle, c.initial = initial;
    return c;
}

// The limits and the start value are stored as given, without a check, so the calling table must
// itself keep minimum <= initial <= maximum.
constexpr ControlDesc numeric(int id, const char *name, const char *label, CtrlCallback cb,
                              int group, int minimum, int maximum, int initial,
                              NumFormat format = NumFormat::Decimal, const char *hint = nullptr) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    c.kind = CtrlKind::Numeric, c.minimum = minimum, c.maximum = maximum, c.initial = initial;
    c.format = format;
    return c;
}

constexpr ControlDesc hexByte(int id, const char *name, const char *label, CtrlCallback cb,
                              int group, int initial = 0, const char *hint = nullptr) {
    return numeric(id, name, label, cb, group, 0, 0xFF, initial, NumFormat::Hex, hint);
}

// Four hex digits, 0x0000 to 0xFFFF; a control with a narrower hex range calls numeric() with
// NumFormat::Hex instead.
constexpr ControlDesc hexWord(int id, const char *name, const char *label, CtrlCallback cb,
                              int group, int initial = 0, const char *hint = nullptr) {
    return numeric(id, name, label, cb, group, 0, 0xFFFF, initial, NumFormat::Hex, hint);
}

// items is a view of the caller's array, not a copy, so pass an array that lives as long as the
// descriptions, like the constexpr lists of the panels.
constexpr ControlDesc ring(int id, const char *name, const char *label, CtrlCallback cb, int group,
                           std::span<const RingItem> items, int initial,
                           const char *hint = nullptr) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    c.kind = CtrlKind::Ring, c.items = items, c.initial = initial;
    return c;
}

constexpr ControlDesc text(int id, const char *name, const char *label, CtrlCallback cb, int group,
                           int maxLength, const char *hint = nullptr) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    c.kind = CtrlKind::Text, c.maxLength = maxLength;
    return c;
}

// Takes neither callback nor hint; the lit state goes into initial.
constexpr ControlDesc led(int id, const char *name, const char *label, int group, int on = 0) {
    ControlDesc c = button(id, name, label, nullptr, group);
    c.kind = CtrlKind::Led, c.initial = on;
    return c;
}

// Has no group parameter: the field gets 0, which is also the number of a panel's first group.
constexpr ControlDesc timer(int id, const char *name, const char *label, CtrlCallback cb,
                            int intervalMs, bool enabled) {
    ControlDesc c = button(id, name, label, cb, 0);
    c.kind = CtrlKind::Timer, c.intervalMs = intervalMs, c.enabled = enabled;
    return c;
}

constexpr ControlDesc picture(int id, const char *name, const char *label, CtrlCallback cb,
                              int group, const char *hint = nullptr) {
    ControlDesc c = button(id, name, label, cb, group, hint);
    c.kind = CtrlKind::Picture;
    return c;
}

// Works on a copy and returns it, so the modifiers nest in any order: at(hidden(ring(...)), 0, 1)
// sets the cell and the visibility of one control.
constexpr ControlDesc at(ControlDesc c, int row, int col) {
    c.row = row, c.col = col;
    return c;
}

constexpr ControlDesc dimmed(ControlDesc c) {
    c.dimmed = true;
    return c;
}

constexpr ControlDesc hidden(ControlDesc c) {
    c.visible = false;
    return c;
}

}  // namespace resources
