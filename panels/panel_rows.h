// The row tables of the panels, for the table lint; each callback reads only its own.
#pragma once
#include <span>

#include "panels/own_frame.h"
#include "panels/row_table.h"

namespace panels {

std::span<const Row> generalRows();
std::span<const OwnFrame> generalOwnFrames();
std::span<const Row> inquiryRows();
std::span<const Row> otherRows();
std::span<const OwnFrame> otherOwnFrames();
std::span<const Row> chipRows();
std::span<const Row> panTiltRows();
std::span<const Row> powerRows();
std::span<const Row> infraredRows();

}  // namespace panels
