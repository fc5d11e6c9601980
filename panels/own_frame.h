// Controls whose frame a row cannot describe (two frames from one commit, a byte that
// depends on two controls) lay it out in a function of their own; the lookup tries
// these first and then the panel's rows, behind the same common guard.
#pragma once
#include <cstdint>
#include <span>

#include "panels/row_table.h"

namespace panels {

struct OwnFrame {
    int control;
    void (*send)(int panel, uint8_t address);
    const char *why;  // what a row could not express
};

// Reads the device address and, with the port closed, shows the "Error" popup; true when
// the port is open.
bool portGuard(uint8_t &address);

// The common guard, then the control's own frame if it has one, else its row.
int sendOwnOrRow(int panel, int control, int event, std::span<const OwnFrame> own,
                 std::span<const Row> rows, const Family &family = kCameraCommand);

}  // namespace panels
