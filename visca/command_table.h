// The command table itself, for lookups by name when the program is compiled: a panel
// names the command a control sends, and a name the table lacks does not compile.
//   constexpr const CommandRow &zoom = commandNamed("Zoom Direct");   // 01 04 47 ...
#pragma once

#include <string_view>

#include "visca/commands.h"

namespace visca {

// Reset, up and down of a setting with a direct value 4c 00 00 0p 0q.
#define ADJUSTED(code, direct, label)                     \
    command({0x01, 0x04, code}, label, {named(kAdjust)}), \
        command({0x01, 0x04, direct, 0x00, 0x00}, label " Direct", {byteNibbles()})

// clang-format off
inline constexpr CommandRow kCommandRows[] = {
    command({0x01, 0x00, 0x01}, "Interface Clear"),
    command({0x30, 0x01}, "Address Set"),
    // Power, zoom and focus
    command({0x01, 0x04, 0x00}, "Power", {named(kPower)}),
    command({0x01, 0x04, 0x07, 0x00}, "Zoom Stop"),
    command({0x01, 0x04, 0x07, 0x02}, "Zoom Tele"),
    command({0x01, 0x04, 0x07, 0x03}, "Zoom Wide"),
    command({0x01, 0x04, 0x07}, "Zoom Tele (variable)", {speed(0x20)}),
    command({0x01, 0x04, 0x07}, "Zoom Wide (variable)", {speed(0x30)}),
    command({0x01, 0x04, 0x47}, "Zoom Direct", {wordNibbles(nullptr, Note::ZoomRatio)}),
    command({0x01, 0x04, 0x47}, "Zoom Focus Direct", {wordNibbles("zoom", Note::ZoomRatio), wordNibbles("focus")}),
    command({0x01, 0x04, 0x06, 0x10}, "Digital Zoom x1/Max"),
    command({0x01, 0x04, 0x06, 0x00}, "Digital Zoom Stop"),
    command({0x01, 0x04, 0x06}, "Digital Zoom", {named(kOnOff)}),
    command({0x01, 0x04, 0x06}, "Digital Zoom Tele (variable)", {speed(0x20)}),
    command({0x01, 0x04, 0x06}, "Digital Zoom Wide (variable)", {speed(0x30)}),
    command({0x01, 0x04, 0x36}, "Digital Zoom Mode", {named(kDigitalZoomMode)}),
    command({0x01, 0x04, 0x46, 0x00, 0x00}, "Digital Zoom Direct", {byteNibbles(nullptr, Note::DigitalZoomRatio)}),
    command({0x01, 0x04, 0x08, 0x00}, "Focus Stop"),
    command({0x01, 0x04, 0x08, 0x02}, "Focus Far"),
    command({0x01, 0x04, 0x08, 0x03}, "Focus Near"),
    command({0x01, 0x04, 0x08}, "Focus Far (variable)", {speed(0x20)}),
    command({0x01, 0x04, 0x08}, "Focus Near (variable)", {speed(0x30)}),
    command({0x01, 0x04, 0x48}, "Focus Direct", {wordNibbles()}),
    command({0x01, 0x04, 0x38, 0x10}, "Focus Auto/Manual Toggle"),
    command({0x01, 0x04, 0x38}, "Focus Mode", {named(kFocusMode)}),
    command({0x01, 0x04, 0x18, 0x01}, "Focus One Push Trigger"),
    command({0x01, 0x04, 0x18, 0x02}, "Focus Infinity"),
    command({0x01, 0x04, 0x58}, "AF Sensitivity", {named(kAfSensitivity)}),
    command({0x01, 0x04, 0x57}, "AF Mode", {named(kAfMode)}),
    command({0x01, 0x04, 0x27}, "AF Time", {byteNibbles("active"), byteNibbles("interval")}),
    command({0x01, 0x04, 0x28}, "Focus Near Limit", {wordNibbles()}),
    command({0x01, 0x04, 0x11}, "IR Correction", {lowByte()}),
    // White balance and exposure
    command({0x01, 0x04, 0x35}, "White Balance Mode", {lowByte(nullptr, kWhiteBalance)}),
    command({0x01, 0x04, 0x10, 0x05}, "White Balance One Push Trigger"),
    ADJUSTED(0x03, 0x43, "R Gain"),
    ADJUSTED(0x04, 0x44, "B Gain"),
    command({0x01, 0x04, 0x39}, "AE Mode", {lowByte(nullptr, kAeMode)}),
    ADJUSTED(0x0C, 0x4C, "Gain"),
    command({0x01, 0x04, 0x2C}, "Gain Limit", {lowByte()}),
    ADJUSTED(0x0B, 0x4B, "Iris"),
    ADJUSTED(0x0D, 0x4D, "Bright"),
    ADJUSTED(0x0A, 0x4A, "Shutter"),
    command({0x01, 0x04, 0x3E}, "Exposure Compensation Mode", {named(kOnOff)}),
    ADJUSTED(0x0E, 0x4E, "Exposure Compensation"),
    command({0x01, 0x04, 0x59}, "Spot AE", {named(kOnOff)}),
    command({0x01, 0x04, 0x29}, "Spot AE Position", {byteNibbles("x"), byteNibbles("y")}),
    command({0x01, 0x04, 0x33}, "Backlight", {named(kOnOff)}),
    command({0x01, 0x04, 0x5A}, "Slow Shutter", {named(kOnOff)}),
    command({0x01, 0x04, 0x5D}, "Exposure Response", {lowByte()}),
    ADJUSTED(0x02, 0x42, "Aperture"),
    // Picture and general
    command({0x01, 0x04, 0x66}, "Picture Flip", {named(kOnOff)}),
    command({0x01, 0x04, 0x61}, "Mirror", {named(kOnOff)}),
    command({0x01, 0x04, 0x62}, "Freeze", {named(kOnOff)}),
    command({0x01, 0x04, 0x63}, "Picture Effect", {lowByte(nullptr, kPictureEffect)}),
    command({0x01, 0x04, 0x75, 0x10}, "Mute Toggle"),
    command({0x01, 0x04, 0x75}, "Mute", {named(kOnOff)}),
    command({0x01, 0x04, 0x15, 0x10}, "Display Toggle"),
    command({0x01, 0x04, 0x15}, "Display", {named(kOnOff)}),
    command({0x01, 0x04, 0x19, 0x01}, "Lens Initialize"),
    command({0x01, 0x04, 0x22}, "Camera ID Write", {wordNibbles()}),
    command({0x01, 0x04, 0x23}, "Data Write", {wordBytes("first"), wordBytes("second")}),
    command({0x01, 0x04, 0x23}, "Memory Save Write", {lowByte("address"), wordNibbles("data")}),
    command({0x01, 0x04, 0x24}, "Register Write", {lowByte("register"), byteNibbles("value")}),
    command({0x01, 0x04, 0x73}, "Title Attributes", {speed(0x10, "line"), zeros(1), lowByte("position"), lowByte("colour"), lowByte("blink"), zeros(6)}),
    command({0x01, 0x04, 0x73}, "Title Characters 1-10", {speed(0x20, "line"), text("text", 10)}),
    command({0x01, 0x04, 0x73}, "Title Characters 11-20", {speed(0x30, "line"), text("text", 10)}),
    command({0x01, 0x04, 0x74}, "Title Clear", {speed(0x10, "line")}),
    command({0x01, 0x04, 0x74}, "Title on", {speed(0x20, "line")}),
    command({0x01, 0x04, 0x74}, "Title off", {speed(0x30, "line")}),
    command({0x01, 0x04, 0x3F}, "Memory", {named(kMemoryAction), lowByte("number")}),
    command({0x01, 0x04, 0x1B}, "Code 1B", {named(kOnOff)}),
    command({0x01, 0x04, 0x1C}, "Code 1C Set", {lowByte("flags"), lowByte("flags"), byteNibbles("first"), byteNibbles("second")}),
    command({0x01, 0x04, 0x1D}, "Code 1D Set", {lowByte(), lowByte(), lowByte(), lowByte(), lowByte()}),
    command({0x01, 0x04, 0x5B}, "Gamma", {lowByte()}),
    command({0x01, 0x04, 0x49, 0x00, 0x00}, "Colour Gain Direct", {zeros(1), lowByte()}),
    command({0x01, 0x04, 0x4F, 0x00, 0x00}, "Colour Hue Direct", {zeros(1), lowByte()}),
    command({0x01, 0x05, 0x04}, "Test", {lowByte("code"), lowByte("hundreds"), lowByte("rest")}),
    // Pan-tilt and infrared receive
    command({0x01, 0x06, 0x01}, "Pan-tilt Drive", {lowByte("pan speed"), lowByte("tilt speed"), namedPair("direction", kDriveDirection)}),
    command({0x01, 0x06, 0x02}, "Pan-tilt Absolute", {lowByte("pan speed"), lowByte("tilt speed"), wordNibbles("pan"), wordNibbles("tilt")}),
    command({0x01, 0x06, 0x03}, "Pan-tilt Relative", {lowByte("pan speed"), lowByte("tilt speed"), wordNibbles("pan"), wordNibbles("tilt")}),
    command({0x01, 0x06, 0x04}, "Pan-tilt Home"),
    command({0x01, 0x06, 0x05}, "Pan-tilt Reset"),
    command({0x01, 0x06, 0x08}, "IR Receive", {named(kOnOff)}),
    // Image-processor registers
    command({0x99, 0xCC}, "Chip Command", {lowByte()}),
    command({0x99}, "Chip Register Write", {lowByte("command"), wordNibbles("register"), byteNibbles("value")}),
};
// clang-format on

#undef ADJUSTED

// The row named `name`; a name of no row does not compile.
consteval const CommandRow &commandNamed(std::string_view name) {
    // Walks the table from the top and returns the first row whose whole name is equal, with case
    // and spaces counting: "Zoom Direct" passes eight rows and stops at the ninth, and "Gain" does
    // not stop at "R Gain", which comes earlier. Two rows of one name would compile, but the later
    // could not be reached from here, so names have to stay unique. The rows made by ADJUSTED are
    // found under the joined label, as in "R Gain Direct". The reference points into kCommandRows
    // itself, which lives as long as the program, so a panel may keep it, and its address equals
    // what findCommand returns for the same row.
    for (const CommandRow &row : kCommandRows)
        if (name == row.name) return row;
    // Never thrown while the program runs: the function is consteval, so each call is worked out
    // by the compiler, and reaching a throw means the call is no constant expression, which is a
    // compile error at the place of the call. Renaming or removing a row therefore breaks the
    // build wherever the old name is still used, instead of leaving a control without its command.
    // The name must itself be known at compile time; for bytes that arrive at run time findCommand
    // does the lookup.
    throw "no command of this name";
}

}  // namespace visca
