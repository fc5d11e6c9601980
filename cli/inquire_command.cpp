// quelvane-cli inquire: asks a camera inquiries by their short names (or all of them) and
// prints each answer with its meaning, the error named, or "no answer".
#include <cstdio>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/line_source.h"
#include "cli/output.h"
#include "station/inquiry_run.h"

namespace cli {

namespace {

using Rows = std::vector<const visca::InquiryRow *>;

int listNames() {
    for (const visca::InquiryRow &row : visca::inquiryRows())
        std::printf("%-32s %s\n", row.shortName, row.displayName);
    return kSuccess;
}

// The rows the arguments name, or why they name none.
std::string chooseRows(const Args &args, Rows &rows) {
    if (args.all && !args.rest.empty()) return "give --all or inquiry names, not both";
    if (args.all) {
        for (const visca::InquiryRow &row : visca::inquiryRows())
            rows.push_back(&row);
        return "";
    }
    if (args.rest.empty()) return "give --all or inquiry names such as power zoom-position";
    for (const std::string &name : args.rest) {
        const visca::InquiryRow *row = visca::findInquiryByName(name);
        if (row == nullptr)
            return "unknown inquiry '" + name + "'; 'quelvane-cli inquire --list' shows the names";
        rows.push_back(row);
    }
    return "";
}

void print(const station::InquiryResult &r, const Args &args) {
    const std::string reply = r.reply.empty() ? "" : hexText(r.reply);
    if (args.json) {
        JsonLine()
            .number("camera", args.camera)
            .text("inquiry", r.row->shortName)
            .text("name", r.row->displayName)
            .text("outcome", station::outcomeName(r.outcome))
            .text("reply", reply)
            .text("answer", hexText(r.answer))
            .text("meaning", r.meaning)
            .print();
        return;
    }
    const char *prefix = r.outcome == station::Outcome::Failed ? "error: " : "";
    std::printf("%s\t%s\t%s%s\n", r.row->shortName, reply.empty() ? "-" : reply.c_str(), prefix,
                r.meaning.c_str());
    std::fflush(stdout);
}

}  // namespace

int runInquire(const Args &args) {
    if (args.list) return listNames();
    Rows rows;
    std::string problem = chooseRows(args, rows);
    if (problem.empty() && args.camera == 0) problem = "give --camera N (1..7)";
    if (problem.empty()) problem = lineProblem(args);
    if (!problem.empty()) return cannotDo("inquire", problem);
    LineSource source;
    if (!source.open(args, problem)) return cannotDo("inquire", problem);
    Interrupt interrupt([&] { source.line().stop(); });
    Progress progress;
    int asked = 0;
    progress.show(0, static_cast<int>(rows.size()), rows[0]->shortName);
    int status = kSuccess;
    const auto results = station::askInquiries(
        source.line(), args.camera, rows, args.timeoutMs, [&](const station::InquiryResult &r) {
            progress.clear();
            if (r.outcome == station::Outcome::Stopped) return;
            print(r, args);
            if (r.outcome == station::Outcome::Failed || r.outcome == station::Outcome::NoReply)
                status = kVerdict;
            if (++asked < static_cast<int>(rows.size()))
                progress.show(asked, static_cast<int>(rows.size()), rows[asked]->shortName);
        });
    progress.clear();
    const station::Outcome last =
        results.empty() ? station::Outcome::Stopped : results.back().outcome;
    if (last == station::Outcome::Stopped) return cannotDo("inquire", "interrupted");
    if (last == station::Outcome::LineError)
        return cannotDo("inquire", "line lost: " + results.back().meaning);
    return status;
}

}  // namespace cli
