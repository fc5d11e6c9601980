/*
 * Turns the program's arguments into a CommandLine and holds the fixed help and version texts.
 * parseCommandLine walks argv once from left to right; an option with a value also consumes the
 * next argument by moving the index on. The first bad argument ends the walk with a reason in
 * `error`, and fields set by earlier options keep their values. Options such as --help and
 * --version only raise a flag here, so acting on them is left to the caller.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rs232.h"

namespace {

constexpr int kDefaultCameras = 3;
// The error message for --simulate and the help text both spell out this limit in words, and the
// help text also gives the default above, so a change here means editing them too.
constexpr int kMaxCameras = 7;

// The whole text has to be a number in range: "3x", "0", "8" and an empty text are all refused.
// `count` is written only on success, so a refusal leaves the caller's value alone.
bool parseCameraCount(const char *text, int &count) {
    if (!text || !*text) return false;
    char *end = nullptr;
    long n = std::strtol(text, &end, 10);
    // The range is checked while the number is still a long, so a huge value that strtol clamps is
    // refused before the cast to int could cut it short.
    if (*end || n < 1 || n > kMaxCameras) return false;
    count = static_cast<int>(n);
    return true;
}

}  // namespace

// The walk starts at 1 because argv[0] is the program's own name.
bool parseCommandLine(int argc, char **argv, CommandLine &out, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--xdg") {
            out.userFolders = true;
        } else if (arg == "--list-controls") {
            out.listControls = true;
        } else if (arg == "--port") {
            int port = 0;
            std::string device;
            // The bounds test comes first, so that the next argument is parsed only when there is
            // one.
            if (i + 1 >= argc || !platform::parsePortMapping(argv[i + 1], port, device)) {
                error = "--port needs N=DEVICE, for example --port 1=/dev/ttyUSB0";
                return false;
            }
            // Ports are keyed by number, so a second --port for the same number replaces the first
            // device, while --link entries add up in order.
            out.ports[port] = device;
            ++i;
        } else if (arg == "--link") {
            // A leading dash counts as a missing value: "--link --xdg" is an error here and does
            // not take "--xdg" for a device name.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') {
                error = "--link needs a device, for example --link udp:192.168.0.90";
                return false;
            }
            out.links.push_back(argv[++i]);
        } else if (arg == "--resend-ms") {
            char *end = nullptr;
            // With no argument left, `end` stays null, and the first test of the condition below
            // stops before it is dereferenced. An empty argument parses as 0 and fails the lower
            // limit.
            const long ms = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end || ms < 1 || ms > 60000) {
                error = "--resend-ms takes milliseconds from 1 to 60000";
                return false;
            }
            out.resendMs = static_cast<int>(ms);
            ++i;
        } else if (arg == "--results") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') {
                error = "--results needs a file or postgresql://user@host:port/database";
                return false;
            }
            out.results = argv[++i];
        } else if (arg == "--simulate") {
            // The default goes in first because the number is optional: "--simulate 5" gives 5,
            // while "--simulate --xdg" keeps 3 and leaves --xdg for the next turn of the loop.
            out.simulate = kDefaultCameras;
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                if (!parseCameraCount(argv[i + 1], out.simulate)) {
                    error = "--simulate takes a number of cameras from 1 to 7";
                    return false;
                }
                ++i;
            }
        } else if (arg.rfind("-platform", 0) == 0 || arg.rfind("-style", 0) == 0) {
            ++i;  // Qt's own options, handled by the application object
        } else {
            // Bare words that belong to no option end up here as well, since there are no
            // positional arguments.
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

const char *commandLineHelp() {
    return "Usage: quelvane [options]\n"
           "Drives pan-tilt-zoom cameras over RS-232 with VISCA: control panels, inquiries,\n"
           "raw frames, automated run-in tests and command projects, with every byte in the\n"
           "message log.\n"
           "\n"
           "Options:\n"
           "  --simulate [N]      run a built-in chain of N simulated cameras (1..7, default 3)\n"
           "                      on port 1\n"
           "  --port N=DEVICE     open DEVICE when port number N is connected\n"
           "                      (default: COMn on Windows, /dev/ttyS<N-1> on Linux); DEVICE\n"
           "                      may be a network camera: udp:HOST[:PORT] (VISCA over IP,\n"
           "                      port 52381 unless given) or tcp:HOST:PORT (raw VISCA)\n"
           "  --link DEVICE       open DEVICE as one more link at start, beside the port (a\n"
           "                      network camera or another serial chain); repeatable\n"
           "  --resend-ms MS      udp: send a message unanswered this long once more, then\n"
           "                      report it as timed out (default 300)\n"
           "  --xdg               keep setup.ini in $XDG_CONFIG_HOME/quelvane and\n"
           "                      DebugMessage.txt in $XDG_STATE_HOME/quelvane (the desktop\n"
           "                      menu starts Quelvane so); a setup.ini in the working\n"
           "                      directory still wins\n"
           "  --results STORE     record the run-in's runs in STORE: an SQLite file, or\n"
           "                      postgresql://user@host:5432/database for a shared server\n"
           "                      (default: results.sqlite beside DebugMessage.txt)\n"
           "  --list-controls     print the catalogue of panels and controls and exit\n"
           "  --version           print the version and exit\n"
           "  --help              show this text\n"
           "\n"
           "Without --xdg, setup.ini and DebugMessage.txt are in the working directory, unless\n"
           "it cannot hold them (not writable, the root or the home folder) and holds no\n"
           "setup.ini. Serial devices belong to a group (dialout on Debian); to open them, join\n"
           "it with: sudo usermod -aG dialout $USER, then log in again.\n";
}

const char *quelvaneVersion() {
    return QUELVANE_VERSION;
}

const char *versionText() {
    // Joining by adjacency works only while QUELVANE_VERSION is a string literal, quotes included.
    return "quelvane " QUELVANE_VERSION "\n";
}

int printVersion() {
    // Unlike puts, fputs adds no line break, so the text brings its own.
    std::fputs(versionText(), stdout);
    return 0;
}
