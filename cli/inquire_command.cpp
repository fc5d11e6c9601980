// quelvane-cli inquire: asks a camera inquiries by their short names (or all of them) and
// prints each answer with its meaning, the error named, or "no answer".
#include <cstdio>

#include "cli/commands.h"
#include "cli/inquiry_flow.h"
#include "cli/output.h"

namespace cli {

namespace {

// Pads the short names to 32 columns and needs no camera, as the rows come from the program's own
// table.
int listNames() {
    for (const visca::InquiryRow &row : visca::inquiryRows())
        std::printf("%-32s %s\n", row.shortName, row.displayName);
    return kSuccess;
}

// The rows the arguments name, or why they name none.
std::string chooseRows(const Args &args, Rows &rows) {
    // A mix of --all and names is refused first, so below this point exactly one of them can be in
    // force.
    if (args.all && !args.rest.empty()) return "give --all or inquiry names, not both";
    if (args.all) {
        rows = station::allInquiries();
        return "";
    }
    if (args.rest.empty()) return "give --all or inquiry names such as power zoom-position";
    for (const std::string &name : args.rest) {
        const visca::InquiryRow *row = visca::findInquiryByName(name);
        if (row == nullptr)
            return "unknown inquiry '" + name + "'; 'quelvane-cli inquire --list' shows the names";
        // Rows keep the order of the names, and a name given twice is added twice. After an
        // unknown name the earlier rows stay in the list, so the caller must go by the returned
        // text.
        rows.push_back(row);
    }
    return "";
}

void print(const station::InquiryResult &r, long noiseBytes, const Args &args) {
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
            .number("noise_bytes", noiseBytes)
            .print();
        return;
    }
    const char *prefix = r.outcome == station::Outcome::Failed ? "error: " : "";
    // An empty reply is shown as "-" so that the tab-separated columns stay in place; the JSON
    // form keeps it as empty text.
    std::printf("%s\t%s\t%s%s\n", r.row->shortName, reply.empty() ? "-" : reply.c_str(), prefix,
                r.meaning.c_str());
    // Stdout is usually block-buffered when piped; flushing lets a reader see each answer as it
    // comes.
    std::fflush(stdout);
}

}  // namespace

int runInquire(const Args &args) {
    if (args.list) return listNames();
    Rows rows;
    // Names are settled before askOnLine is called, so a misspelt one ends with kCannotDo before
    // any inquiry is asked.
    const std::string problem = chooseRows(args, rows);
    if (!problem.empty()) return cannotDo("inquire", problem);
    Results results;
    return askOnLine(
        "inquire", args, rows,
        [&](const station::InquiryResult &r, long noiseBytes) { print(r, noiseBytes, args); },
        results);
}

}  // namespace cli
