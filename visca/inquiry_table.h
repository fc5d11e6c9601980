// The inquiry table itself, for lookups by short name when the program is compiled: a
// panel names the inquiry a button asks, and a name the table lacks does not compile.
//   constexpr const InquiryRow &zoom = inquiryNamed("zoom-position");   // 09 04 47
#pragma once

#include <string_view>

#include "visca/inquiries.h"

namespace visca {
namespace inquiry_rows {

// Builds a 09 04 row without index bytes whose answer is a single byte. powerUp has to stay below
// 0x80: appendAnswerValue keeps only the low seven bits, and readAnswerValue refuses a byte with
// the top bit set.
constexpr InquiryRow one(std::uint8_t code, const char *shortName, const char *display, int powerUp,
                         ValueNames names = {}) {
    // The values go by position, in the order InquiryRow declares its fields, so a field inserted
    // or moved there shifts them here. An empty `names` selects Meaning::Value, a filled one
    // Meaning::Named, where a value without a name still prints as two hex digits. The
    // ir-correction row passes no names, so 05 prints as 0x05.
    return {{kInquiryFamily[0], kInquiryFamily[1], code},
            0,
            shortName,
            display,
            Shape::OneByte,
            1,
            names.empty() ? Meaning::Value : Meaning::Named,
            names,
            powerUp};
}

// Fixes the names to kOnOff, so these rows get Meaning::Named. The power row goes through one()
// instead because it brings its own names, kPower.
constexpr InquiryRow onOff(std::uint8_t code, const char *shortName, const char *display,
                           int powerUp) {
    return one(code, shortName, display, powerUp, kOnOff);
}

// `length` counts answer bytes, each carrying four bits, so the default of 4 holds a 16-bit value
// and powerUp has to fit in that. `params` counts the index bytes sent after the code: the
// register row has length 2 and params 1, so its inquiry is 09 04 24 pp and its answer 0p 0q. A
// row that gives params must spell out length and meaning too, as they come before it.
constexpr InquiryRow nibbles(std::uint8_t code, const char *shortName, const char *display,
                             int powerUp, std::uint8_t length = 4, Meaning meaning = Meaning::Value,
                             std::uint8_t params = 0) {
    // The names stay empty, so rows built here show numbers. The code always opens with 09 04,
    // which is why the pan-tilt position, 09 06 12, is written out in full in kRows.
    return {{kInquiryFamily[0], kInquiryFamily[1], code},
            params,
            shortName,
            display,
            Shape::Nibbles,
            length,
            meaning,
            {},
            powerUp};
}

// A vendor code: one byte, read as a number.
constexpr InquiryRow code(std::uint8_t value, const char *shortName, const char *display) {
    // `value` is the third code byte of the inquiry, not an answer. The power-up value is 0 and
    // there are no names, so an answer of 05 shows as 0x05.
    return one(value, shortName, display, 0x00);
}

// clang-format off
inline constexpr InquiryRow kRows[] = {
    one(0x00, "power", "Power", kOn, kPower),
    nibbles(0x47, "zoom-position", "Zoom position", 0x0000, 4, Meaning::ZoomPosition),
    onOff(0x06, "digital-zoom", "Digital zoom", kOff),
    one(0x36, "digital-zoom-mode", "Digital zoom mode", 0x00, kDigitalZoomMode),
    nibbles(0x46, "digital-zoom-position", "Digital zoom position", 0x0000, 4, Meaning::DigitalZoomPosition),
    one(0x38, "focus-mode", "Focus mode", kOn, kFocusMode),
    nibbles(0x48, "focus-position", "Focus position", 0x1000),
    nibbles(0x28, "focus-near-limit", "Focus near limit", 0x1000),
    one(0x58, "af-sensitivity", "AF sensitivity", kOn, kAfSensitivity),
    one(0x57, "af-mode", "AF mode", 0x00, kAfMode),
    nibbles(0x27, "af-time", "AF active/interval time", 0x0505),
    one(0x11, "ir-correction", "IR correction", 0x00),
    one(0x35, "white-balance-mode", "White balance mode", 0x00, kWhiteBalance),
    nibbles(0x43, "r-gain", "R gain", 0x0080),
    nibbles(0x44, "b-gain", "B gain", 0x0080),
    one(0x39, "ae-mode", "AE mode", 0x00, kAeMode),
    onOff(0x5A, "slow-shutter", "Slow shutter", kOff),
    nibbles(0x4A, "shutter-position", "Shutter position", 0x000B),
    nibbles(0x4B, "iris-position", "Iris position", 0x000B),
    nibbles(0x4C, "gain-position", "Gain position", 0x0000),
    one(0x2C, "gain-limit", "Gain limit", 0x0F),
    nibbles(0x4D, "bright-position", "Bright position", 0x0007),
    onOff(0x3E, "exposure-compensation", "Exposure compensation", kOff),
    nibbles(0x4E, "exposure-compensation-position", "Exposure compensation position", 0x0007),
    onOff(0x33, "backlight", "Backlight", kOff),
    onOff(0x59, "spot-ae", "Spot AE", kOff),
    nibbles(0x29, "spot-ae-position", "Spot AE position", 0x0808),
    code(0x5D, "exposure-response", "Exposure response"),
    onOff(0x3D, "wide-dynamic", "Wide dynamic mode", kOff),
    nibbles(0x42, "aperture", "Aperture", 0x0005),
    onOff(0x52, "high-resolution", "High resolution", kOff),
    one(0x53, "noise-reduction", "Noise reduction", 0x00),
    one(0x5B, "gamma", "Gamma", 0x00),
    onOff(0x5E, "high-sensitivity", "High sensitivity", kOff),
    code(0x5F, "chroma-suppress", "Chroma suppress"),
    onOff(0x61, "mirror", "Mirror", kOff),
    onOff(0x62, "freeze", "Freeze", kOff),
    one(0x63, "picture-effect", "Picture effect", 0x00, kPictureEffect),
    onOff(0x66, "flip", "Picture flip", kOff),
    onOff(0x01, "ir-cut-removal", "IR cut removal", kOff),
    onOff(0x51, "auto-ir-cut-removal", "Auto IR cut removal", kOff),
    onOff(0x15, "display", "Display", kOff),
    onOff(0x75, "mute", "Mute", kOff),
    nibbles(0x22, "camera-id", "Camera ID", 0x0000),
    one(0x3F, "memory", "Memory", 0x00),
    onOff(0x74, "title-display", "Title display", kOff),
    code(0x1B, "code-1b", "Code 1B"),
    code(0x1C, "code-1c", "Code 1C"),
    code(0x77, "privacy-display", "Privacy display"),
    code(0x79, "privacy-pan-tilt", "Privacy pan-tilt"),
    code(0x6F, "privacy-monitor", "Privacy monitor"),
    code(0x02, "code-02", "Code 02"),
    code(0x17, "code-17", "Code 17"),
    code(0x20, "code-20", "Code 20"),
    code(0x21, "code-21", "Code 21"),
    code(0x2D, "code-2d", "Code 2D"),
    code(0x31, "code-31", "Code 31"),
    code(0x3B, "code-3b", "Code 3B"),
    code(0x50, "code-50", "Code 50"),
    code(0x69, "code-69", "Code 69"),
    code(0x6A, "code-6a", "Code 6A"),
    code(0x6B, "code-6b", "Code 6B"),
    code(0x6C, "code-6c", "Code 6C"),
    code(0x6D, "code-6d", "Code 6D"),
    code(0x6E, "code-6e", "Code 6E"),
    nibbles(0x24, "register", "Register value", 0x00, 2, Meaning::Value, 1),
    nibbles(0x23, "memory-save", "Memory-save data", 0x0000, 4, Meaning::Value, 1),
    nibbles(0x7B, "privacy-position", "Privacy mask position", 0x0000, 4, Meaning::Value, 1),
    {{0x09, 0x04, 0x1D}, 1, "code-1d", "Code 1D", Shape::OneByte, 1, Meaning::Value, {}, 0x00},
    {{0x09, 0x06, 0x12}, 0, "pan-tilt-position", "Pan-tilt position", Shape::Nibbles, 8, Meaning::PanTiltPosition},
    {{0x09, 0x06, 0x11}, 0, "max-speed", "Pan-tilt maximum speed", Shape::Bytes, 2, Meaning::MaxSpeed},
    {{0x09, 0x00, 0x02}, 0, "version", "Version", Shape::Bytes, 7, Meaning::Version},
    {{0x09, 0x99, 0xAB}, 4, "chip-register", "Chip register", Shape::Nibbles, 2},
};
// clang-format on

}  // namespace inquiry_rows

// A reference to the array keeps its size in the type, so range loops and the conversion to
// std::span in inquiryRows need no count. Being inline, it names one table in the whole program: a
// row's address is the same in every source file and stays valid until the program ends. The
// lookups stop at the first match, so a second row with the same short name would never be found
// by name.
inline constexpr const auto &kInquiryRows = inquiry_rows::kRows;

// The row of short name `shortName`; a name of no row does not compile.
consteval const InquiryRow &inquiryNamed(std::string_view shortName) {
    // The loop variable is a reference, so the row returned is the static one in kRows; a copy
    // would be gone after the return. The comparison needs a shortName that is not nullptr.
    for (const InquiryRow &row : kInquiryRows)
        if (shortName == row.shortName) return row;
    // A consteval call has to be a constant expression, and evaluating a throw is not one, so a
    // search that ends here stops the compilation. Nothing is thrown at run time.
    throw "no inquiry of this short name";
}

}  // namespace visca
