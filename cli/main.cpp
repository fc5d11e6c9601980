// quelvane-cli: the program's camera work from the command line (Qt Core only).
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_version.h"
#include "cli/commands.h"

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return cli::cannotDo("", "give a subcommand; 'quelvane-cli --help' lists them");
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
    const cli::Parsed parsed = cli::parseArgs({args.begin() + 1, args.end()});
    if (!parsed.error.empty())
        return cli::cannotDo(sub->name, parsed.error + " (see 'quelvane-cli " +
                                            std::string(sub->name) + " --help')");
    if (parsed.args.help) {
        std::fputs(sub->help, stdout);
        return cli::kSuccess;
    }
    QCoreApplication app(argc, argv);
    return sub->run(parsed.args);
}
