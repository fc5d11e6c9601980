/*
 * Describes four buttons in two groups that so far only check the serial port, with one callback
 * for the image settings and another for the picture effects.
 */
#include "resources/image_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Follows the two titled rows of kGroups; the third row holds no controls.
enum Group { G_IMAGE, G_EFFECT };

// One text for all four buttons, so a button that gains a command needs a hint of its own.
constexpr const char *kNotSettled =
    "Checks that the serial port is open; sends nothing yet (its command is not settled)";

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Image settings",  0, 0, 1, 1, 2},
    {"Picture effects", 0, 1, 1, 1, 2},
    {"",                1, 0, 1, 2, 1, 1},  // takes the spare height below the groups
};

// Apply and reset share a callback within each group, so the control number has to tell them
// apart.
const ControlDesc kControls[] = {
    button(IMAGE_APPLY,        "apply",       "Apply image settings",  SetCommandImage_1, G_IMAGE,  kNotSettled),
    button(IMAGE_RESET,        "reset",       "Reset image settings",  SetCommandImage_1, G_IMAGE,  kNotSettled),
    button(IMAGE_EFFECT_APPLY, "effectapply", "Apply picture effect",  SetCommandImage_2, G_EFFECT, kNotSettled),
    button(IMAGE_EFFECT_CLEAR, "effectclear", "Clear picture effect",  SetCommandImage_2, G_EFFECT, kNotSettled),
};
// clang-format on

}  // namespace

const platform::PanelDesc kImagePanel{PANEL_IMAGE, "image", "Image", kControls, kGroups};

}  // namespace resources
