// The rows of the exposure panel, for the table lint.
#pragma once
#include "panels/row_table.h"

namespace panels {

std::span<const Row> exposureRows();

}  // namespace panels
