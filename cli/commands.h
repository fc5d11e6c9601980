// The subcommands of quelvane-cli: each reads its arguments, does its work on a line and
// answers with one of the exit statuses of cli_args.h.
#pragma once

#include <string>
#include <string_view>

#include "cli/cli_args.h"

namespace cli {

struct Subcommand {
    std::string_view name;
    std::string_view summary;  // one line for the program's --help
    const char *help;          // the subcommand's --help text
    int (*run)(const Args &args);
};

const Subcommand *findSubcommand(std::string_view name);
std::string_view programName();
// The program's --help text.
std::string programHelp();
// "quelvane-cli NAME: message" and a line break on stderr; returns kCannotDo.
int cannotDo(std::string_view subcommand, std::string_view message);

int runSend(const Args &args);
int runInquire(const Args &args);
int runSnapshot(const Args &args);
int runCompare(const Args &args);
int runRunIn(const Args &args);
int runProject(const Args &args);

}  // namespace cli
