// The shared course of the subcommands that ask a camera inquiries: open the line the
// arguments name, ask one inquiry at a time with the progress line on a terminal, end
// cleanly at SIGINT.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "station/inquiry_run.h"

namespace cli {

using Rows = std::vector<const visca::InquiryRow *>;
using Results = std::vector<station::InquiryResult>;
// A result that came to an end, and the bytes of noise the line threw away while it was
// asked.
using EachResult = std::function<void(const station::InquiryResult &, long noiseBytes)>;

// Asks camera args.camera the rows; `each` hears of every result that came to an end.
// Returns kSuccess when every inquiry was answered, kVerdict when some got an error or no
// answer, kCannotDo (the reason on stderr) when the line could not be opened, was lost,
// or the run was interrupted; `results` holds what was asked.
int askOnLine(std::string_view subcommand, const Args &args, const Rows &rows,
              const EachResult &each, Results &results);

}  // namespace cli
