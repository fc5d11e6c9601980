/*
 * Holds the help texts of quelvane-cli and the table that ties each subcommand's name to its
 * summary, help text and function. findSubcommand hands out a row of that table, through which the
 * caller reaches both the help and the function to run; programHelp builds the general help from
 * the same rows, so a new row shows up there too. The help texts are assembled from shared blocks
 * during static initialization and do not change afterwards. cannotDo is the common way to report
 * a failure and get the matching exit status.
 */
#include "cli/commands.h"

#include <array>
#include <iostream>

namespace cli {

namespace {

// Shared by the help of the subcommands that work on a line. The raw string opens with a line
// break, which gives the blank line before the heading, and ends with one, so more options can
// follow directly. The defaults 9600, 1000 and 300 are typed out here and also set in Args, and
// the range 1..7 stands beside the parser's sim::kMaxCameras; a change to one needs the other
// changed as well.
constexpr const char *kLineOptions = R"(
Line (one of):
  --port DEVICE      the serial device, by its path (/dev/ttyUSB0, /dev/pts/3), or a
                     network camera: udp:HOST[:PORT] (VISCA over IP, port 52381 unless
                     given) or tcp:HOST:PORT (raw VISCA bytes)
  --simulate N       a simulated chain of N cameras (1..7) inside this program
  --fault K:KIND     with --simulate: give camera K a fault, as quelvane-sim takes it
                     (silent, late=MS, drop=P, wrong=A, garbage, split); may be repeated
  --baud N           line speed (default 9600)
  --timeout MS       wait this long for a frame's reply, counted from the frame (for a
                     command's completion, from its acknowledge) (default 1000)
  --resend-ms MS     udp: send a message unanswered this long once more (default 300)
)";

// The numbers are those of kSuccess, kVerdict and kCannotDo. The run-in and project texts carry
// their own version of this block, because there 1 means a failed camera or command and 2 covers
// more cases.
constexpr const char *kExitStatus = R"(
Exit status: 0 success; 1 a verdict against the unit (an error reply, no answer, a
comparison that fails); 2 the command could not do its job (bad usage or input, the port could not be opened,
the line was lost, interrupted).
)";

// The first piece has to be a std::string: the blocks are plain character pointers, and two of
// those cannot be joined with +. The --json line comes right after kLineOptions so that it reads
// as one more entry of the same list.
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

// The --list form stands alone in the usage because runInquire answers it before it looks at any
// other argument, so it needs neither a line nor a camera.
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

// An inquiry that gets an error or no answer counts as a verdict against the unit here, although
// the file is still written. The text says so itself because the shared exit status block does not
// mention the file.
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

// Of the two usage forms only the first involves a line, so the shared line options at the end
// have no part in the second, which compares two saved files.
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

// The figures in this text hang together: 100 polls 0.1 s apart are the 10 s a command may wait,
// and 5 polls give the device check 0.5 s. The limit on time-outs is a rate per 1,000 commands,
// which is why the parser accepts 0 to 1000 for it. The defaults given for the verdict rules
// repeat those of failError, maxTimeouts and failWrong in Args and have to follow them. TIME is
// one whole number with one unit, as setDuration reads it, so "1h30m" is refused.
const std::string kRunInHelp =
    std::string(
        R"(Usage: quelvane-cli run-in (--port DEVICE... | --simulate N [--virtual-time]) (--duration TIME | --cycles N) [options]

Runs the multi-camera pan-tilt run-in with no one at the screen, as the window's run-in
panel runs it: the device check (address set) counts the cameras of the chain, each is
asked its version and ID, then a step a second every camera is sent the run-in's next
pan-tilt position, one camera after the other, each waiting up to 10 s for its
acknowledge. Each camera's commands are counted and judged by the verdict rules. Prints
one line a camera (its name, pass or fail, its first failure) and a line for the run.
  --port DEVICE      given again, the run goes over every line named at once (a serial
                     chain and network cameras: --port /dev/ttyUSB0 --port udp:10.0.0.7
                     --port tcp:10.0.0.8:5678); each line has its own device check, and
                     each step moves the cameras of the first line, then of the next
  --duration TIME    how long the run lasts on its clock: 72h, 30m, 10d, 90s
  --cycles N         how many cycles of the positions (14 steps each) the run lasts
  --results DB       also record the run in the results store: an SQLite file, or
                     postgresql://user@host:port/db; its state is written every second;
                     the password comes from PGPASSWORD or ~/.pgpass (PGPASSFILE)
  --junit FILE       write a JUnit XML report at the end, one test case a camera
  --csv FILE         write the per-camera table as CSV at the end
  --fail-error on|off   an error reply fails the camera (default on)
  --max-timeouts N   a camera fails at more than N time-outs per 1,000 commands (default 0)
  --fail-wrong on|off   a reply with another camera's header fails the camera (default on)
  --virtual-time     with --simulate: the waits run on a virtual clock, so a 72-hour run
                     takes minutes and gives the same records
The run-in's waits are its own (5 polls for the device check, 100 for a command, 0.1 s
apart); --timeout does not change them.
An interrupt (Ctrl+C, SIGTERM) ends the run at once: the store marks it stopped and the
reports are written with the results so far; the exit status is then 2.
)") +
    kLineOptions +
    R"(
Exit status: 0 every camera passed; 1 a camera failed; 2 the run could not be done (bad
usage, the port could not be opened, no camera answered the device check, a report or the
store could not be written, or the results could not all be recorded in the store: the
verdict lines are printed all the same) or was interrupted, or the line was lost during the
run (the results so far are then written, the run marked stopped).
)";

// "run" and FILE are not options, so parseArgs leaves them in Args::rest as the first and second
// word, wherever the options stand between them. The 0 allowed for --loops matches the parser's
// lower bound, whereas --cycles of the run-in starts at 1. --timeout is listed here as well as in
// the shared block because a project applies it to each reply anew.
const std::string kProjectHelp =
    std::string(
        R"(Usage: quelvane-cli project run FILE (--port DEVICE | --simulate N [--virtual-time]) [options]

Runs a command project file (as the window's Save Project writes it) from its first
command to its last: each command's frame is sent Repeat times; with GetResponse on, each
send waits for the addressed camera's completion, answer or error (the time-out starts
again at each reply); then the command's Wait passes. A command passes when every send
did. Prints one line a command: its number, name, pass / fail / refused, the replies, and
their meaning or why it failed; then a line for the run.
  --loops N          passes over the commands (default 1; 0 until interrupted)
  --timeout MS       the wait for each reply (default 1000)
  --junit FILE       write the run as a JUnit XML report, one test case a command run
  --csv FILE         write the same table as CSV
  --virtual-time     with --simulate: waits and time-outs on a virtual clock
An interrupt (Ctrl+C, SIGTERM) stops the run: the command under way is marked stopped, the
reports hold the commands run so far, and the exit status is 2.
)") +
    kLineOptions +
    R"(
Exit status: 0 every command passed; 1 a command failed; 2 the file could not be read or is
no project, the port could not be opened, or the run was interrupted or lost its line
(the results so far are then written).
)";

// The rows keep bare pointers into the help strings, so those strings must be defined above this
// table in the same file: they are then initialized first, and being const they keep their
// buffers. The order of the rows is the order in the program's help. A name must stay shorter than
// 10 characters, the width of the column programHelp pads to.
const std::array<Subcommand, 6> kSubcommands = {{
    {"send", "send frames and print the replies decoded", kSendHelp.c_str(), runSend},
    {"inquire", "ask a camera inquiries and print the answers", kInquireHelp.c_str(), runInquire},
    {"snapshot", "save a camera's every answer as a snapshot file", kSnapshotHelp.c_str(),
     runSnapshot},
    {"compare", "compare a camera or a snapshot against a golden snapshot", kCompareHelp.c_str(),
     runCompare},
    {"run-in", "run the multi-camera pan-tilt run-in and judge each camera", kRunInHelp.c_str(),
     runRunIn},
    {"project", "run a command project file ('project run FILE')", kProjectHelp.c_str(),
     runProject},
}};

}  // namespace

// The name has to match exactly, case included. The pointer leads into the static table, so it
// stays valid while the program runs and is not to be freed; an unknown name gives null, which the
// caller must test for.
const Subcommand *findSubcommand(std::string_view name) {
    for (const Subcommand &s : kSubcommands)
        if (s.name == name) return &s;
    return nullptr;
}

// Used for messages; the help texts and versionText spell the name out themselves, so a new name
// has to be changed there too.
std::string_view programName() {
    return "quelvane-cli";
}

// Returns the status so that a caller can report and leave in one statement, as runInquire does
// with return cannotDo(...). The message goes to stderr, which keeps it out of results piped from
// stdout. With an empty subcommand the space is dropped as well: "quelvane-cli: message" instead
// of "quelvane-cli inquire: message".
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
    // Pads each name to 10 columns so that the summaries line up: "send" gets 6 spaces and
    // "snapshot" 2. The subtraction is unsigned, so a name over 10 characters would wrap round to
    // a huge count.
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
