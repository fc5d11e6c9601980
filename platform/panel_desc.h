// Panel descriptions: the data the user-interface layer builds panels from.
// A panel is a list of controls, each with a number that callbacks use to tell
// them apart, grouped into titled boxes. Nothing here knows a camera.
#pragma once
#include <span>

namespace platform {

using CtrlCallback = int (*)(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
using MenuCallback = void (*)(int menuBar, int menuItem, void *callbackData, int panel);

enum class CtrlKind { Button, Toggle, Numeric, Ring, Text, TextBox, Led, Timer, Tabs, Table,
                      Picture };
enum class NumFormat { Decimal, Hex };

struct RingItem {
    const char *label;
    int value;
};

struct ControlDesc {
    int id = 0;
    CtrlKind kind = CtrlKind::Button;
    const char *name = "";   // object name is "<panel>.<name>"
    const char *label = "";  // shown to the operator; the accessible name; unique in its panel
    CtrlCallback callback = nullptr;
    int group = 0;  // index into the panel's groups
    int minimum = 0;
    int maximum = 0;
    int initial = 0;
    NumFormat format = NumFormat::Decimal;
    std::span<const RingItem> items = {};
    int maxLength = 0;            // text controls
    int intervalMs = 0;           // timer controls
    bool enabled = true;          // timer controls: running when loaded
    bool dimmed = false;
    bool visible = true;
    int row = -1;                 // cell in the group's grid; -1 = next free cell
    int col = -1;
    const char *hint = nullptr;   // tool tip: unit, range, what it sends
    std::span<const int> pages = {};  // tab controls: panel resource ids of the pages
};

struct GroupDesc {
    const char *title;  // empty: no frame
    int row;            // place in the panel's grid
    int col;
    int rowSpan = 1;
    int colSpan = 1;
    int columns = 2;    // cells per row inside the group
    int stretch = 0;    // vertical stretch of the group's row
    // The group shares its column's height with the group right above it through a bar the
    // operator drags (the two are one cell of the panel's grid, spanning both rows).
    bool splitAbove = false;
};

struct MenuItemDesc {
    int id;
    const char *label;  // nullptr: separator
    MenuCallback callback = nullptr;
    bool checked = false;
    bool checkable = false;
};

struct MenuDesc {
    const char *title;
    std::span<const MenuItemDesc> items;
};

struct PanelDesc {
    int resourceId;
    const char *name;   // object name prefix
    const char *title;  // window or tab title
    std::span<const ControlDesc> controls;
    std::span<const GroupDesc> groups;
    std::span<const MenuDesc> menus = {};
};

// Control descriptions are looked up by panel resource number through this table,
// which the resource room supplies.
std::span<const PanelDesc *const> panelResources();

}  // namespace platform
