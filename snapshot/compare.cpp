/*
 * Walks the golden rows in order, pairs each with the compared snapshot's row of the same inquiry
 * and lets judge() decide, unless the golden snapshot excludes the inquiry. One different or
 * missing row fails the whole comparison; a golden snapshot without rows passes.
 */
#include "snapshot/compare.h"

namespace snapshot {

namespace {

// An error counts as an answer, so an answered golden row against an error is different, not
// missing.
bool answered(const Row &row) {
    return row.outcome == "answered" || row.outcome == "error";
}

RowVerdict judge(const Row &golden, const Row *actual) {
    if (actual == nullptr || (answered(golden) && !answered(*actual))) return RowVerdict::Missing;
    // Answers are compared by their bytes, so a reworded meaning still matches; errors and silence
    // are compared by meaning.
    const bool same = golden.outcome == actual->outcome &&
                      (golden.outcome == "answered" ? golden.answer == actual->answer
                                                    : golden.meaning == actual->meaning);
    return same ? RowVerdict::Same : RowVerdict::Different;
}

}  // namespace

const char *verdictName(RowVerdict verdict) {
    switch (verdict) {
        case RowVerdict::Same:
            return "same";
        case RowVerdict::Different:
            return "different";
        case RowVerdict::Missing:
            return "missing";
        case RowVerdict::Excluded:
            return "excluded";
    }
    return "different";
}

Comparison compare(const Snapshot &golden, const Snapshot &actual) {
    Comparison result;
    for (const Row &row : golden.rows) {
        const Row *other = actual.find(row.inquiry);
        ComparedRow compared{row.inquiry, RowVerdict::Excluded, row.meaning,
                             other != nullptr ? other->meaning : ""};
        if (!isExcluded(golden, row.inquiry)) compared.verdict = judge(row, other);
        if (compared.verdict == RowVerdict::Different || compared.verdict == RowVerdict::Missing)
            result.pass = false;
        result.rows.push_back(std::move(compared));
    }
    return result;
}

}  // namespace snapshot
