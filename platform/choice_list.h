// A list to choose from beside a text control: a button at the field's right end opens it,
// filled afresh from its source each time, and the item chosen goes into the field and is
// committed as if typed and confirmed with Enter. And the serial ports of this computer, the
// usual source of such a list.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

using ChoiceSource = std::function<std::vector<std::string>()>;

// `empty` is the line the list shows when the source has nothing. Negative when the control
// is not a text control.
int SetCtrlChoices(int panel, int control, ChoiceSource source, const char *empty);

// Replaces the items of a ring (label, value) and shows the item of `value` (the first when
// none has it); no commit follows. Negative when the control is not a ring.
int SetRingItems(int panel, int control, const std::vector<std::pair<std::string, int>> &items,
                 int value);

namespace platform {

// The serial ports the system knows ("/dev/ttyUSB0", "COM3"), in the system's order.
std::vector<std::string> systemSerialPorts();

}  // namespace platform
