// Every inquiry the program can ask, as a value-to-text table: the code bytes after the
// header, a short name (for the command line), the display name, the shape of the
// answer y0 50 <value> FF and what the value means.
//   8x 09 04 cc [pp] FF     camera settings; pp: the index some inquiries name
//   8x 09 06 12 FF          pan-tilt position      8x 09 06 11 FF   maximum speeds
//   8x 09 00 02 FF          version                8x 09 99 AB 0r 0r 0r 0r FF   register
// Answer shapes: one byte (0p: on/off 02/03, modes, levels), or nibbles (0p 0q, 0p 0q 0r
// 0s; gains and levels as 00 00 0p 0q), or whole bytes read as they are.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "visca/value_names.h"

namespace visca {

// The bytes after 8x that open the camera-settings inquiries.
inline constexpr std::array<std::uint8_t, 2> kInquiryFamily{0x09, 0x04};

enum class Shape : std::uint8_t { OneByte, Nibbles, Bytes };

enum class Meaning : std::uint8_t {
    Value,                // the number, 0x..
    Named,                // a name of `names`, else the number
    ZoomPosition,         // the number and its ratio
    DigitalZoomPosition,  // the number and its ratio
    PanTiltPosition,      // pan and tilt, 16 bits each as nibbles
    Version,              // vendor, model, ROM version, sockets
    MaxSpeed,             // pan and tilt maximum speeds
};

struct InquiryRow {
    std::array<std::uint8_t, 3> code{};  // bytes after the header: 09 04 47
    std::uint8_t params = 0;             // index bytes after the code
    const char *shortName = nullptr;     // "zoom-position"
    const char *displayName = nullptr;   // "Zoom position"
    Shape shape = Shape::OneByte;
    std::uint8_t length = 1;  // value bytes in the answer
    Meaning meaning = Meaning::Value;
    ValueNames names = {};
    int powerUp = 0;  // what a camera answers after power-up (the simulator starts so)
};

std::span<const InquiryRow> inquiryRows();

// The row of an inquiry's payload (bytes between header and FF), nullptr when none.
const InquiryRow *findInquiry(std::span<const std::uint8_t> payload);
// The row of the camera-settings inquiry 09 04 `code`, nullptr when none.
const InquiryRow *findCameraInquiry(std::uint8_t code);
// The row of short name `name`, nullptr when none.
const InquiryRow *findInquiryByName(std::string_view name);

// The answer value of `value` in the row's shape (OneByte, Nibbles).
void appendAnswerValue(std::vector<std::uint8_t> &out, const InquiryRow &row, int value);
// The value answer-shaped bytes carry, or nothing when they do not fit the row's shape.
std::optional<int> readAnswerValue(const InquiryRow &row, std::span<const std::uint8_t> bytes);

// Appends what the answer bytes (after y0 50) mean: "on", "0x2A5C (about ×4.3)".
// Bytes of another length or shape are shown as they are, with what was expected.
void appendAnswer(std::string &out, const InquiryRow &row, std::span<const std::uint8_t> bytes);

}  // namespace visca
