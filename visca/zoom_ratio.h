// The optical zoom positions of the ratios ×1 to ×20 (0x0000 wide end .. 0x4000 tele end)
// and the digital zoom positions of ×1 to ×12: what the zoom panel's ratio rings send, and
// how a position is read back as a ratio.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace visca {

// clang-format off
inline constexpr std::array<std::uint16_t, 20> kOpticalZoomPositions = {
    0x0000, 0x1851, 0x22BE, 0x28F6, 0x2D45, 0x3086, 0x3320, 0x3549, 0x371E, 0x38B3,
    0x3A12, 0x3B42, 0x3C47, 0x3D25, 0x3DDF, 0x3E7B, 0x3EFB, 0x3F64, 0x3FBA, 0x4000,
};
inline constexpr std::array<std::uint8_t, 12> kDigitalZoomPositions = {
    0x00, 0x80, 0xAA, 0xC0, 0xCC, 0xD5, 0xDB, 0xE0, 0xE3, 0xE6, 0xE8, 0xEB,
};
// clang-format on

std::span<const std::uint16_t> opticalZoomPositions();  // row k-1 is ×k
std::span<const std::uint8_t> digitalZoomPositions();   // row k-1 is ×k

// " (about ×6.2)" for an optical zoom position, between the two ratios it lies between;
// " (digital zoom)" above the tele end.
void appendZoomRatio(std::string &out, unsigned position);

// " (×12)" for a digital zoom position of the table, " (about ×4.5)" between two.
void appendDigitalZoomRatio(std::string &out, unsigned position);

}  // namespace visca
