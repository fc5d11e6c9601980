// The optical zoom positions of the ratios ×1 to ×20 (0x0000 wide end .. 0x4000 tele end)
// and the digital zoom positions of ×1 to ×12, for reading a position as a ratio.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace visca {

std::span<const std::uint16_t> opticalZoomPositions();  // row k-1 is ×k
std::span<const std::uint8_t> digitalZoomPositions();   // row k-1 is ×k

// " (about ×6.2)" for an optical zoom position, between the two ratios it lies between;
// " (digital zoom)" above the tele end.
void appendZoomRatio(std::string &out, unsigned position);

// " (×12)" for a digital zoom position of the table, " (about ×4.5)" between two.
void appendDigitalZoomRatio(std::string &out, unsigned position);

}  // namespace visca
