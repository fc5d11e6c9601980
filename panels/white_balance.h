// The rows of the white balance and gain panel, for the table lint.
#pragma once
#include "panels/row_table.h"

namespace panels {

std::span<const Row> whiteBalanceRows();

}  // namespace panels
