// quelvane-cli snapshot and compare: a camera's every answer saved as a snapshot file, and
// a live camera (or a saved snapshot) compared row by row against a golden snapshot.
#include <cstdio>

#include "cli/commands.h"
#include "cli/inquiry_flow.h"
#include "cli/output.h"
#include "snapshot/compare.h"
#include "snapshot/report.h"

namespace cli {

namespace {

// Takes a snapshot of the camera the arguments name; kSuccess or kVerdict with `out`
// whole, kCannotDo (reason on stderr) without. `noiseBytes`: what the line threw away.
int takeSnapshot(std::string_view subcommand, const Args &args, snapshot::Snapshot &out,
                 long &noiseBytes) {
    Results results;
    noiseBytes = 0;
    // The callback comes with the noise of one inquiry at a time, and the sum is what the caller
    // gets. The inquiries' results are gathered in `results`.
    const int status = askOnLine(
        subcommand, args, station::allInquiries(),
        [&](const station::InquiryResult &, long noise) { noiseBytes += noise; }, results);
    // Only kCannotDo stops here. With kVerdict the snapshot is still built, and the status is
    // handed on so the caller can tell the two apart.
    if (status == kCannotDo) return status;
    if (!snapshot::build(args.camera, results, out))
        return cannotDo(subcommand, "the snapshot is incomplete");
    return status;
}

// Each row is one JSON object or one tab-separated line, and the overall verdict comes last. In
// JSON both use the key "verdict"; the closing object is the one without "inquiry".
void printComparison(const snapshot::Comparison &c, const Args &args) {
    for (const snapshot::ComparedRow &row : c.rows) {
        if (args.json) {
            JsonLine()
                .text("inquiry", row.inquiry)
                .text("verdict", snapshot::verdictName(row.verdict))
                .text("golden", row.golden)
                .text("actual", row.actual)
                .print();
        } else {
            std::printf("%s\t%s\t%s\t%s\n", row.inquiry.c_str(), snapshot::verdictName(row.verdict),
                        row.golden.c_str(), row.actual.c_str());
        }
    }
    const char *verdict = c.pass ? "pass" : "fail";
    if (args.json)
        JsonLine().text("verdict", verdict).print();
    else
        std::printf("verdict\t%s\n", verdict);
    std::fflush(stdout);
}

}  // namespace

// The output name is checked before the camera is asked, so a forgotten option costs no time on
// the line.
int runSnapshot(const Args &args) {
    if (args.out.empty()) return cannotDo("snapshot", "give --out FILE");
    snapshot::Snapshot s;
    long noiseBytes = 0;
    const int status = takeSnapshot("snapshot", args, s, noiseBytes);
    if (status == kCannotDo) return status;
    std::string error;
    // The file is written before the JSON summary, so a printed summary means the write succeeded.
    if (!snapshot::writeFile(args.out, s, error))
        return cannotDo("snapshot", "cannot write " + args.out + ": " + error);
    if (args.json)
        JsonLine().number("camera", args.camera).number("noise_bytes", noiseBytes).print();
    // This may be kVerdict although the file was written.
    return status;
}

// The golden file is read first, so an unreadable one ends the command before any camera is asked.
int runCompare(const Args &args) {
    if (args.golden.empty()) return cannotDo("compare", "give --golden FILE");
    snapshot::Snapshot golden;
    std::string error;
    if (!snapshot::readFile(args.golden, golden, error))
        return cannotDo("compare", "cannot read golden file " + args.golden + ": " + error);
    snapshot::Snapshot actual;
    // A saved snapshot takes the place of the live camera: when one is named, the line is not
    // opened.
    if (!args.snapshot.empty()) {
        if (!snapshot::readFile(args.snapshot, actual, error))
            return cannotDo("compare", "cannot read snapshot " + args.snapshot + ": " + error);
    } else if (long noiseBytes = 0;
               takeSnapshot("compare", args, actual, noiseBytes) == kCannotDo) {
        // Only kCannotDo ends the command. A live snapshot that came with kVerdict is still
        // compared, and the comparison alone decides the exit status.
        return kCannotDo;
    }
    const snapshot::Comparison comparison = snapshot::compare(golden, actual);
    printComparison(comparison, args);
    // The report is written after the rows are printed, so a failed write still leaves the
    // comparison on stdout, but the command then returns cannotDo's status even for a pass.
    if (!args.junit.empty() &&
        !snapshot::writeReport(
            args.junit, snapshot::comparisonSuite(golden, actual, comparison, args.golden), error))
        return cannotDo("compare", error);
    return comparison.pass ? kSuccess : kVerdict;
}

}  // namespace cli
