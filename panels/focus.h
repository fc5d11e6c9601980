// The rows of the focus panel, for the table lint.
#pragma once
#include "panels/row_table.h"

namespace panels {

std::span<const Row> focusRows();

}  // namespace panels
