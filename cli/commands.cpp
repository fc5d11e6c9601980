#include "cli/commands.h"

#include <array>
#include <iostream>

namespace cli {

namespace {

constexpr const char *kLineOptions = R"(
Line (one of):
  --port DEVICE      the serial device, by its path (/dev/ttyUSB0, /dev/pts/3), or a
                     network camera: udp:HOST[:PORT] (VISCA over IP, port 52381 unless
                     given) or tcp:HOST:PORT (raw VISCA bytes)
  --simulate N       a simulated chain of N cameras (1..7) inside this program
  --fault K:KIND     with --simulate: give camera K a fault, as quelvane-sim takes it
                     (silent, late=MS, drop=P, wrong=A, garbage, split); may be repeated
  --baud N           line speed (default 9600)
  --timeout MS       wait this long for each reply of the camera (default 1000)
  --resend-ms MS     udp: send a message unanswered this long once more (default 300)
)";

constexpr const char *kExitStatus = R"(
Exit status: 0 success; 1 a verdict against the unit (an error reply, no answer, a
comparison that fails); 2 the command could not do its job (bad usage or input, the port could not be opened,
the line was lost, interrupted).
)";

const std::string kSendHelp =
    std::string(R"(Usage: quelvane-cli send (--port DEVICE | --simulate N) [options] HEX...

Sends each frame and prints what comes back, one line per message with its meaning,
waiting for each frame's completion, answer or error (or its time-out) before the next.
A frame is hexadecimal text: "81 01 04 00 02 FF" or 8101040002FF; the pairs of one frame
may also be given as separate arguments (81 09 04 00 FF).
)") +
    kLineOptions +
    R"(  --json             one JSON object per frame: sent, meaning, replies, outcome
)" + kExitStatus;

const std::string kInquireHelp =
    std::string(
        R"(Usage: quelvane-cli inquire (--port DEVICE | --simulate N) --camera N (--all | NAME...) [options]
       quelvane-cli inquire --list

Asks camera N its inquiries one at a time and prints, one line each, the inquiry's name,
the raw answer and its meaning, the error named, or "no answer".
  --camera N         the camera's address, 1..7
  --all              every inquiry the program knows
  NAME...            inquiries by their short names (power, zoom-position, ...)
  --list             print the names and exit
  --json             JSON Lines: camera, inquiry, name, outcome, reply, answer, meaning
)") +
    kLineOptions + kExitStatus;

const std::string kSnapshotHelp =
    std::string(
        R"(Usage: quelvane-cli snapshot (--port DEVICE | --simulate N) --camera N --out FILE [options]

Asks camera N every inquiry the program knows, one at a time, and saves the snapshot as
JSON: the camera's address, its ID and version answers, the time, and each inquiry's raw
answer and meaning (or the error named, or "no answer"). The file is written whole or not
at all. To make a golden snapshot, list in its "excluded" array the inquiries a comparison
leaves out (for example "zoom-position" of a camera that is moved). An inquiry answered
with an error or not at all is recorded as such, and the exit status is then 1; when the
run is interrupted no file is written.
  --camera N         the camera's address, 1..7
  --out FILE         the snapshot file to write
)") +
    kLineOptions + kExitStatus;

const std::string kCompareHelp =
    std::string(
        R"(Usage: quelvane-cli compare --golden FILE (--port DEVICE | --simulate N) --camera N [options]
       quelvane-cli compare --golden FILE --snapshot FILE [--json] [--junit FILE]

Compares the live camera (a snapshot taken now) or a saved snapshot against a golden
snapshot and prints one line a golden inquiry: its name, same / different / missing /
excluded, the golden meaning and the compared one; then "verdict" and pass or fail. A row
is missing when the compared camera did not answer it; the verdict fails on any different
or missing row. Exit status 0 pass, 1 fail.
  --golden FILE      the golden snapshot (its "excluded" inquiries are not compared)
  --snapshot FILE    compare this saved snapshot instead of a live camera
  --camera N         the live camera's address, 1..7
  --json             JSON Lines: inquiry, verdict, golden, actual; then {"verdict": ...}
  --junit FILE       also write the comparison as a JUnit XML test report, one test case
                     an inquiry (same passes, different and missing fail, excluded is
                     skipped); a FILE ending in .csv gets the CSV table instead
)") +
    kLineOptions + kExitStatus;

const std::array<Subcommand, 4> kSubcommands = {{
    {"send", "send frames and print the replies decoded", kSendHelp.c_str(), runSend},
    {"inquire", "ask a camera inquiries and print the answers", kInquireHelp.c_str(), runInquire},
    {"snapshot", "save a camera's every answer as a snapshot file", kSnapshotHelp.c_str(),
     runSnapshot},
    {"compare", "compare a camera or a snapshot against a golden snapshot", kCompareHelp.c_str(),
     runCompare},
}};

}  // namespace

const Subcommand *findSubcommand(std::string_view name) {
    for (const Subcommand &s : kSubcommands)
        if (s.name == name) return &s;
    return nullptr;
}

std::string_view programName() {
    return "quelvane-cli";
}

int cannotDo(std::string_view subcommand, std::string_view message) {
    std::cerr << programName() << (subcommand.empty() ? "" : " ") << subcommand << ": " << message
              << "\n";
    return kCannotDo;
}

std::string programHelp() {
    std::string text = R"(Usage: quelvane-cli SUBCOMMAND [options]

Drives VISCA cameras on a serial line from scripts, CI and unattended stations; needs
no display.

Subcommands:
)";
    for (const Subcommand &s : kSubcommands)
        text += "  " + std::string(s.name) + std::string(10 - s.name.size(), ' ') +
                std::string(s.summary) + "\n";
    text += R"(
Options:
  --help             show this text ('quelvane-cli SUBCOMMAND --help' for each one)
  --version          print the version and exit
)";
    return text + kExitStatus;
}

}  // namespace cli
