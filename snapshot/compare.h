// A snapshot compared against a golden one, row by row: same, different (another answer
// or outcome), missing (the golden row has no counterpart that answered) or excluded
// (named in the golden file's exclusions). The verdict passes when no row is different or
// missing. Inquiries only the compared snapshot holds are not compared.
#pragma once

#include <string>
#include <vector>

#include "snapshot/snapshot.h"

namespace snapshot {

enum class RowVerdict { Same, Different, Missing, Excluded };

// "same", "different", "missing", "excluded"
const char *verdictName(RowVerdict verdict);

struct ComparedRow {
    std::string inquiry;
    RowVerdict verdict = RowVerdict::Same;
    std::string golden;  // the golden row's meaning
    std::string actual;  // the compared row's meaning, "" when it has none
};

struct Comparison {
    std::vector<ComparedRow> rows;  // in the golden file's order
    bool pass = true;
};

Comparison compare(const Snapshot &golden, const Snapshot &actual);

}  // namespace snapshot
