// A camera's snapshot: every inquiry the program knows asked of one camera, with the raw
// answer and its meaning (or the error named, or no answer), the unit's ID and version
// answers, and when it was taken. Saved as JSON; a golden snapshot also keeps the names of
// the inquiries left out of comparisons (a zoom position of a camera that was moved).
//
//   auto results = station::askInquiries(line, 1, station::allInquiries(), 1000, {});
//   snapshot::Snapshot s;
//   if (snapshot::build(1, results, s) && !snapshot::writeFile("unit.json", s, error)) ...
#pragma once

#include <string>
#include <vector>

#include "station/inquiry_run.h"

namespace snapshot {

struct Row {
    std::string inquiry;  // the short name: "zoom-position"
    std::string name;     // the display name: "Zoom position"
    std::string outcome;  // "answered", "error", "no answer"
    std::string reply;    // the whole reply as hexadecimal text, "" when none came
    std::string answer;   // the answer's bytes after y0 50, "" when none
    std::string meaning;  // "on", "0x2A5C (about ×4.3)"; the error's name; "no answer"
};

struct Snapshot {
    int camera = 0;
    std::string time;  // UTC, ISO 8601: "2026-12-15T11:58:03Z"
    std::vector<Row> rows;
    std::vector<std::string> excluded;  // inquiries left out of comparisons
    // The row of `inquiry`, nullptr when the snapshot has none.
    const Row *find(const std::string &inquiry) const;
};

// Whether the snapshot's exclusions name `inquiry`; and naming it, or no longer.
bool isExcluded(const Snapshot &s, const std::string &inquiry);
void toggleExcluded(Snapshot &s, const std::string &inquiry);

// One inquiry's result as a snapshot row.
Row rowOf(const station::InquiryResult &result);

// The snapshot of camera `camera` from its answers to every inquiry of the vocabulary,
// taken now. False (the snapshot partial) when some inquiry was not asked or was ended by
// a stop or a lost line.
bool build(int camera, const std::vector<station::InquiryResult> &results, Snapshot &out);

// The JSON text of a snapshot, and a snapshot from JSON text (false and `error` set when
// the text is not a snapshot).
std::string toJson(const Snapshot &s);
bool fromJson(const std::string &text, Snapshot &out, std::string &error);

// Writes through a temporary file renamed over `path`, so no half-written file ever
// stands under that name. Reads at most kMaxFileBytes.
inline constexpr long long kMaxFileBytes = 4 * 1024 * 1024;
bool writeFile(const std::string &path, const Snapshot &s, std::string &error);
bool readFile(const std::string &path, Snapshot &out, std::string &error);

}  // namespace snapshot
