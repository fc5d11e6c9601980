/*
 * Scans a value table in order; the first matching row wins.
 */
#include "visca/value_names.h"

namespace visca {

const char *nameOf(ValueNames names, unsigned value) {
    for (const NamedValue &row : names)
        if (row.value == value) return row.name;
    return nullptr;
}

}  // namespace visca
