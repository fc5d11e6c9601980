/*
 * Checks the arguments, opens the line and lets station::askInquiries drive the rows, reacting to
 * each result in a callback. The callback keeps the noise count, the status and the progress line
 * up to date, and the last stored result then decides whether the run was cut short.
 */
#include "cli/inquiry_flow.h"

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/line_source.h"
#include "cli/output.h"

namespace cli {

int askOnLine(std::string_view subcommand, const Args &args, const Rows &rows,
              const EachResult &each, Results &results) {
    std::string problem = lineProblem(args);
    if (problem.empty() && args.camera == 0) problem = "give --camera N (1..7)";
    if (!problem.empty()) return cannotDo(subcommand, problem);
    LineSource source;
    if (!source.open(args, problem)) return cannotDo(subcommand, problem);
    // Declared after source, so the watch is destroyed before the line its hook uses.
    Interrupt interrupt([&] { source.line().stop(); });
    Progress progress;
    const int total = static_cast<int>(rows.size());
    int asked = 0;
    int status = kSuccess;
    if (total > 0) progress.show(0, total, rows[0]->shortName);
    std::uint64_t noiseBefore = source.line().noiseBytes();
    results = station::askInquiries(
        source.line(), args.camera, rows, args.timeoutMs, [&](const station::InquiryResult &r) {
            progress.clear();
            if (r.outcome == station::Outcome::Stopped) return;
            // The session's count is cumulative, so the difference belongs to one inquiry: 40
            // before and 43 after gives 3.
            const std::uint64_t noise = source.line().noiseBytes();
            if (each) each(r, static_cast<long>(noise - noiseBefore));
            noiseBefore = noise;
            if (r.outcome == station::Outcome::Failed || r.outcome == station::Outcome::NoReply)
                status = kVerdict;
            if (++asked < total) progress.show(asked, total, rows[asked]->shortName);
        });
    progress.clear();
    const station::Outcome last =
        results.empty() ? station::Outcome::Stopped : results.back().outcome;
    // A stop or a lost line outranks any kVerdict set by earlier results.
    if (last == station::Outcome::Stopped) return cannotDo(subcommand, "interrupted");
    if (last == station::Outcome::LineError)
        return cannotDo(subcommand, "line lost: " + results.back().meaning);
    return status;
}

}  // namespace cli
