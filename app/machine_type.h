// The two camera types differ in the ranges of a few position controls. Each row sets
// one attribute (or, with kMachineValue, the value) of one control, in table order.
#pragma once
#include <span>

constexpr int kMachineValue = 0;

struct MachineRow {
    int panelResource;
    int control;
    int attribute;  // ATTR_MAX_VALUE, ATTR_MIN_VALUE or kMachineValue
    int type1;
    int type2;
};

std::span<const MachineRow> machineRows();
