// Value-to-text tables of the one-byte settings the commands set and the inquiries read
// back (0p), shared by both so a mode has one name wherever it appears.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace visca {

struct NamedValue {
    std::uint8_t value;
    const char *name;
};

using ValueNames = std::span<const NamedValue>;

// The name of `value` in `names`, nullptr when it has none.
const char *nameOf(ValueNames names, unsigned value);

// The value named `name` in `names`; a name of no row does not compile.
consteval std::uint8_t valueNamed(ValueNames names, std::string_view name) {
    for (const NamedValue &row : names)
        if (name == row.name) return row.value;
    throw "no value of this name";
}

// The two bytes of every on/off setting (0p).
inline constexpr std::uint8_t kOn = 0x02;
inline constexpr std::uint8_t kOff = 0x03;

inline constexpr NamedValue kOnOffRows[] = {{kOn, "on"}, {kOff, "off"}};
inline constexpr NamedValue kPowerRows[] = {{0x02, "on"}, {0x03, "standby"}, {0x04, "power fault"}};
inline constexpr NamedValue kFocusModeRows[] = {{0x02, "auto"}, {0x03, "manual"}};
inline constexpr NamedValue kAfSensitivityRows[] = {{0x02, "normal"}, {0x03, "low"}};
inline constexpr NamedValue kAfModeRows[] = {
    {0x00, "normal"}, {0x01, "interval"}, {0x02, "zoom trigger"}};
inline constexpr NamedValue kDigitalZoomModeRows[] = {{0x00, "combine"}, {0x01, "separate"}};
inline constexpr NamedValue kWhiteBalanceRows[] = {
    {0x00, "auto"},     {0x01, "indoor"}, {0x02, "outdoor"},
    {0x03, "one push"}, {0x04, "ATW"},    {0x05, "manual"},
};
inline constexpr NamedValue kAeModeRows[] = {
    {0x00, "full auto"},     {0x03, "manual"}, {0x0A, "shutter priority"},
    {0x0B, "iris priority"}, {0x0D, "bright"},
};
inline constexpr NamedValue kPictureEffectRows[] = {
    {0x00, "off"}, {0x02, "negative"}, {0x04, "black and white"}};
inline constexpr NamedValue kAdjustRows[] = {{0x00, "reset"}, {0x02, "up"}, {0x03, "down"}};
inline constexpr NamedValue kMemoryActionRows[] = {
    {0x00, "reset"}, {0x01, "set"}, {0x02, "recall"}};
// Pan byte 01 left, 02 right, 03 none; tilt byte 01 up, 02 down, 03 none.
inline constexpr NamedValue kDriveRows[] = {
    {0x31, "up"},        {0x32, "down"},       {0x13, "left"},
    {0x23, "right"},     {0x11, "up-left"},    {0x21, "up-right"},
    {0x12, "down-left"}, {0x22, "down-right"}, {0x33, "stop"},
};

inline constexpr ValueNames kOnOff = kOnOffRows;                  // 02 on, 03 off
inline constexpr ValueNames kPower = kPowerRows;                  // 02 on, 03 standby
inline constexpr ValueNames kFocusMode = kFocusModeRows;          // 02 auto, 03 manual
inline constexpr ValueNames kAfSensitivity = kAfSensitivityRows;  // 02 normal, 03 low
inline constexpr ValueNames kAfMode = kAfModeRows;  // 00 normal, 01 interval, 02 zoom trigger
inline constexpr ValueNames kDigitalZoomMode = kDigitalZoomModeRows;  // 00 combine, 01 separate
inline constexpr ValueNames kWhiteBalance = kWhiteBalanceRows;        // 00 auto .. 05 manual
inline constexpr ValueNames kAeMode =
    kAeModeRows;  // 00 full auto, 03 manual, 0A, 0B, 0D priorities
inline constexpr ValueNames kPictureEffect =
    kPictureEffectRows;                             // 00 off, 02 negative, 04 black and white
inline constexpr ValueNames kAdjust = kAdjustRows;  // 00 reset, 02 up, 03 down
inline constexpr ValueNames kMemoryAction = kMemoryActionRows;  // 00 reset, 01 set, 02 recall
inline constexpr ValueNames kDriveDirection =
    kDriveRows;  // pan-tilt drive: 16 bits, pan byte then tilt byte

}  // namespace visca
