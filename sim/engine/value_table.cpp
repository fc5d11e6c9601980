// Answer shapes of the camera-category inquiries (8x 09 04 cc [pp] FF -> y0 50 ... FF).
#include "sim/engine/value_table.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

constexpr std::uint8_t kOne = 1;   // y0 50 0p FF (on/off 02/03, modes, levels)
constexpr std::uint8_t kTwo = 2;   // y0 50 0p 0q FF
constexpr std::uint8_t kFour = 4;  // y0 50 0p 0q 0r 0s FF (gains use 00 00 0p 0q)
constexpr int kOn = 0x02;
constexpr int kOff = 0x03;

constexpr std::array kRows = {
    ValueRow{0x00, 0, kOne, kOn},      // power
    ValueRow{0x47, 0, kFour, 0x0000},  // zoom position
    ValueRow{0x06, 0, kOne, kOff},     // digital zoom on/off
    ValueRow{0x36, 0, kOne, 0x00},     // digital zoom combine/separate
    ValueRow{0x46, 0, kFour, 0x0000},  // digital zoom position 00 00 0p 0q
    ValueRow{0x38, 0, kOne, kOn},      // focus mode auto/manual
    ValueRow{0x48, 0, kFour, 0x1000},  // focus position
    ValueRow{0x28, 0, kFour, 0x1000},  // focus near limit
    ValueRow{0x58, 0, kOne, kOn},      // AF sensitivity
    ValueRow{0x57, 0, kOne, 0x00},     // AF mode
    ValueRow{0x27, 0, kFour, 0x0505},  // AF active/interval time 0p 0q 0r 0s
    ValueRow{0x11, 0, kOne, 0x00},     // focus IR correction
    ValueRow{0x35, 0, kOne, 0x00},     // white balance mode
    ValueRow{0x43, 0, kFour, 0x0080},  // R gain 00 00 0p 0q
    ValueRow{0x44, 0, kFour, 0x0080},  // B gain 00 00 0p 0q
    ValueRow{0x39, 0, kOne, 0x00},     // AE mode
    ValueRow{0x5A, 0, kOne, kOff},     // slow shutter auto/manual
    ValueRow{0x4A, 0, kFour, 0x000B},  // shutter position
    ValueRow{0x4B, 0, kFour, 0x000B},  // iris position
    ValueRow{0x4C, 0, kFour, 0x0000},  // gain position
    ValueRow{0x2C, 0, kOne, 0x0F},     // gain limit
    ValueRow{0x4D, 0, kFour, 0x0007},  // bright position
    ValueRow{0x3E, 0, kOne, kOff},     // exposure compensation on/off
    ValueRow{0x4E, 0, kFour, 0x0007},  // exposure compensation position
    ValueRow{0x33, 0, kOne, kOff},     // backlight on/off
    ValueRow{0x59, 0, kOne, kOff},     // spot AE on/off
    ValueRow{0x29, 0, kFour, 0x0808},  // spot AE position 0p 0q 0r 0s
    ValueRow{0x5D, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x3D, 0, kOne, kOff},     // wide dynamic range mode
    ValueRow{0x42, 0, kFour, 0x0005},  // aperture 00 00 0p 0q
    ValueRow{0x52, 0, kOne, kOff},     // high resolution on/off
    ValueRow{0x53, 0, kOne, 0x00},     // noise reduction level
    ValueRow{0x5B, 0, kOne, 0x00},     // gamma
    ValueRow{0x5E, 0, kOne, kOff},     // high sensitivity on/off
    ValueRow{0x5F, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x61, 0, kOne, kOff},     // mirror (left/right reverse)
    ValueRow{0x62, 0, kOne, kOff},     // freeze
    ValueRow{0x63, 0, kOne, 0x00},     // picture effect
    ValueRow{0x66, 0, kOne, kOff},     // flip
    ValueRow{0x01, 0, kOne, kOff},     // infrared cut filter (night mode)
    ValueRow{0x51, 0, kOne, kOff},     // auto infrared cut filter
    ValueRow{0x15, 0, kOne, kOff},     // display on/off
    ValueRow{0x75, 0, kOne, kOff},     // mute
    ValueRow{0x22, 0, kFour, 0x0000},  // camera ID 0p 0q 0r 0s
    ValueRow{0x3F, 0, kOne, 0x00, 1},  // last memory: 8x 01 04 3F 0a pp FF sets pp
    ValueRow{0x74, 0, kOne, kOff},     // title display on/off
    ValueRow{0x1B, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x1C, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x77, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x79, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6F, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x02, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x17, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x20, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x21, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x2D, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x31, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x3B, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x50, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x69, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6A, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6B, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6C, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6D, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x6E, 0, kOne, 0x00},     // vendor code, one byte
    ValueRow{0x24, 1, kTwo, 0x00},     // register mm: 0p 0q
    ValueRow{0x23, 1, kFour, 0x0000},  // memory-save slot 0X: 0p 0q 0r 0s
    ValueRow{0x7B, 1, kFour, 0x0000},  // privacy mask mm position 0p 0q 0r 0s
    ValueRow{0x1D, 1, kOne, 0x00},     // vendor code with index 0X, one byte
};

}  // namespace

const ValueRow *findValueRow(std::uint8_t code) {
    const auto *row = std::find_if(kRows.begin(), kRows.end(),
                                   [code](const ValueRow &r) { return r.code == code; });
    return row == kRows.end() ? nullptr : row;
}

std::span<const ValueRow> valueRows() {
    return kRows;
}

void appendNibbles(std::vector<std::uint8_t> &out, unsigned value, int count) {
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0x0F));
    }
}

std::optional<unsigned> readNibbles(std::span<const std::uint8_t> bytes) {
    unsigned value = 0;
    for (std::uint8_t byte : bytes) {
        if (byte > 0x0F) return std::nullopt;
        value = (value << 4) | byte;
    }
    return value;
}

std::vector<std::uint8_t> encodeValue(const ValueRow &row, int value) {
    std::vector<std::uint8_t> out;
    if (row.length == kOne) {
        out.push_back(static_cast<std::uint8_t>(value & 0x7F));
        return out;
    }
    appendNibbles(out, static_cast<unsigned>(value), row.length);
    return out;
}

std::optional<int> decodeValue(const ValueRow &row, std::span<const std::uint8_t> bytes) {
    if (bytes.size() != row.length) return std::nullopt;
    if (row.length == kOne) {
        if (bytes[0] >= 0x80) return std::nullopt;
        return bytes[0];
    }
    auto value = readNibbles(bytes);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace sim
