// quelvane-cli: the program's camera work from the command line (Qt Core only).
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_version.h"
#include "cli/commands.h"
#include "cli/file_options.h"
#include "results/store.h"

int main(int argc, char **argv) {
    // The arguments are copied, and a password among them wiped from the process's own, before
    // anything else runs.
    const std::vector<std::string> copied(argv + 1, argv + argc);
    // These views point into copied, not argv, so changing argv leaves them intact; copied must
    // stay alive and unmodified while they are used.
    const std::vector<std::string_view> args(copied.begin(), copied.end());
    if (results::hidePasswordArguments(argc, argv))
        std::fprintf(stderr, "quelvane-cli: %s", results::passwordArgumentWarning());
    if (args.empty())
        return cli::cannotDo("", "give a subcommand; 'quelvane-cli --help' lists them");
    // Program help and version are recognised only as the first argument and need no subcommand.
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(cli::programHelp().c_str(), stdout);
        return cli::kSuccess;
    }
    if (args[0] == "--version") {
        std::fputs(cli::versionText(), stdout);
        return cli::kSuccess;
    }
    const cli::Subcommand *sub = cli::findSubcommand(args[0]);
    if (sub == nullptr)
        return cli::cannotDo("", "unknown subcommand '" + std::string(args[0]) +
                                     "'; 'quelvane-cli --help' lists them");
    // The subcommand's own name is dropped: for "project run FILE" the parser receives "run" and
    // "FILE".
    const cli::Parsed parsed = cli::parseArgs({args.begin() + 1, args.end()});
    if (!parsed.error.empty())
        return cli::cannotDo(sub->name, parsed.error + " (see 'quelvane-cli " +
                                            std::string(sub->name) + " --help')");
    // Looked at after parse errors but before the file options are checked, so a problem with
    // those does not keep the subcommand's help from being shown.
    if (parsed.args.help) {
        std::fputs(sub->help, stdout);
        return cli::kSuccess;
    }
    if (const std::string problem = cli::fileOptionProblem(parsed.args); !problem.empty())
        return cli::cannotDo(sub->name, problem);
    // Built only once the arguments have passed, so help, version and argument errors return
    // without a Qt application. It outlives the subcommand, whose result becomes the exit status.
    QCoreApplication app(argc, argv);
    return sub->run(parsed.args);
}
