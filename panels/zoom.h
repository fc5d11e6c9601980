// The rows of the zoom panel, for the table lint.
#pragma once
#include "panels/row_table.h"

namespace panels {

std::span<const Row> zoomRows();

}  // namespace panels
