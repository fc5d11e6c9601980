/*
 * Describes the Iris tab page: one group that writes a single value and one that runs the sweep
 * test and shows its outcome. Work starts only from the three buttons, whose callbacks are named
 * here; the remaining controls hold an entry or display results and have no callback.
 */
#include "resources/iris_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Numbers the first two rows of kGroups; the third, untitled row holds no control and needs no
// name.
enum Group { G_SET, G_SWEEP };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Set iris value",  0, 0, 1, 1, 2},
    {"Iris sweep test", 0, 1, 1, 1, 3},
    {"",                1, 0, 1, 2, 1, 1},  // keeps the groups at the top of the page
};

// By the tip of "Set iris", 0x03FF goes out as 00 03 for the upper byte and 0F 0F for the lower.
// The cycle, result and count fields are dimmed because the program fills them.
const ControlDesc kControls[] = {
    hexWord(IRIS_VALUE, "value", "Iris value", nullptr, G_SET, 0,
            "Iris value of the image processor (hex, 0x0000..0xFFFF; the sweep uses 0x000..0x3FF), written to registers 0x562 (upper byte) and 0x563 (lower byte)"),
    button(IRIS_SET,    "set",   "Set iris",   IRIS_DATA_Callback, G_SET,
           "Writes the iris value: 8x 99 AB 00 05 06 02 0h 0h FF, then 8x 99 AB 00 05 06 03 0l 0l FF"),
    button(IRIS_START,  "start", "Start iris test", IRIS_TEST, G_SWEEP,
           "100 cycles of iris 000, 100, 200, 300 up and 3FF, 2FF, 1FF, 0FF down into registers 0x5C2/0x5C3, 0.5 s pause after each ramp"),
    button(IRIS_STOP,   "stop",  "Stop iris test",  IRIS_TEST_STOP, G_SWEEP,
           "Ends the sweep test after the value being written and the next one"),
    dimmed(numeric(IRIS_CYCLE, "cycle", "Cycle of 100", nullptr, G_SWEEP, 0, 100, 0,
                   NumFormat::Decimal, "Cycle the running sweep test is in (decimal, 0..100; 0 before the first; read-only)")),
    dimmed(text(IRIS_RESULT, "result", "Recorded sweep", nullptr, G_SWEEP, 40,
                "The last sweep's state, cycles and the camera's verdict by the rules of the Run-in tab (read-only); every sweep goes to the results store with its account per iris value, its JUnit, CSV and HTML reports to runin-reports beside the log")),
    dimmed(text(IRIS_COUNTS, "counts", "Writes", nullptr, G_SWEEP, 48,
                "The last sweep's register writes: sent, acknowledged within a second, timed out, answered with an error (read-only)")),
};
// clang-format on

}  // namespace

// The extern declaration in panels.h gives this const object its external linkage.
const platform::PanelDesc kIrisPanel{PANEL_IRIS, "iris", "Iris", kControls, kGroups};

}  // namespace resources
