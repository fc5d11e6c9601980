// quelvane-cli's bad input: one clear line on stderr, nothing on stdout, exit status 2.
#include <gtest/gtest.h>

#include "cli_process.h"

using clitest::runCli;

namespace {

// Runs one test body over a table of wrong command lines and compares exit status, stderr and
// stdout with exact values, so rewording a message in the program means changing its row here. A
// row's args go to runCli as they stand, and its stderrLine is what must come back. The rows share
// no state and may run in any order. They pin down which complaint is made as well as its words:
// the frame given with --baudrate is well formed, so the unknown option alone is at stake.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores, or googletest rejects the suite.
    const char *name;
    // One element is one argument of the process, blanks included: '81 0G 04 00 FF' is a single
    // argument, while FrameWithoutTerminator passes four, which the message shows joined with
    // blanks.
    QStringList args;
    const char *stderrLine;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase; without it a failure would show the row as raw bytes.
void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.name;
}

class CliErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliErrors, PrintOneLineOnStderrAndExitTwo) {
    const auto run = runCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    // Equality rather than a search, so a second line or a missing newline fails the row too. For
    // CameraOutOfRange, 8 lies just past 1..7, and the line must name both the value and its
    // option.
    EXPECT_EQ(run.err, std::string(GetParam().stderrLine) + "\n");
    EXPECT_EQ(run.out, "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CliErrors, ::testing::Values(
    ErrorCase{"NoSubcommand", {},
        "quelvane-cli: give a subcommand; 'quelvane-cli --help' lists them"},
    ErrorCase{"UnknownSubcommand", {"snap"},
        "quelvane-cli: unknown subcommand 'snap'; 'quelvane-cli --help' lists them"},
    ErrorCase{"UnknownOption", {"send", "--simulate", "1", "--baudrate", "9600", "81090400FF"},
        "quelvane-cli send: unknown option '--baudrate' (see 'quelvane-cli send --help')"},
    ErrorCase{"NotAHexDigit", {"send", "--simulate", "1", "81 0G 04 00 FF"},
        "quelvane-cli send: bad frame '81 0G 04 00 FF': 'G' is not a hexadecimal digit"},
    ErrorCase{"OddDigits", {"send", "--simulate", "1", "8109040FF"},
        "quelvane-cli send: bad frame '8109040FF': an odd number of characters (9, blanks not "
        "counted); every byte takes two"},
    ErrorCase{"FrameWithoutTerminator", {"send", "--simulate", "1", "81", "09", "04", "00"},
        "quelvane-cli send: bad frame '81 09 04 00': it does not end in FF"},
    ErrorCase{"NoFrame", {"send", "--simulate", "1"},
        "quelvane-cli send: give at least one frame, such as 81 09 04 00 FF"},
    ErrorCase{"PortCannotBeOpened", {"send", "--port", "/dev/quelvane-no-such-port", "81090400FF"},
        "quelvane-cli send: cannot open /dev/quelvane-no-such-port: No such file or directory"},
    ErrorCase{"NoLine", {"inquire", "--camera", "1", "power"},
        "quelvane-cli inquire: give --port DEVICE or --simulate N"},
    ErrorCase{"TwoLines", {"inquire", "--port", "/dev/null", "--simulate", "1", "--camera", "1",
                           "power"},
        "quelvane-cli inquire: give --port or --simulate, not both"},
    ErrorCase{"TwoPortsWhereOneLineIsAsked",
              {"inquire", "--port", "/dev/null", "--port", "udp:127.0.0.1", "--camera", "1",
               "power"},
              "quelvane-cli inquire: give --port once"},
    ErrorCase{"UnknownInquiryName", {"inquire", "--simulate", "1", "--camera", "1", "power", "zoom"},
        "quelvane-cli inquire: unknown inquiry 'zoom'; 'quelvane-cli inquire --list' shows the "
        "names"},
    ErrorCase{"NoCamera", {"inquire", "--simulate", "1", "power"},
        "quelvane-cli inquire: give --camera N (1..7)"},
    ErrorCase{"CameraOutOfRange", {"inquire", "--simulate", "1", "--camera", "8", "power"},
        "quelvane-cli inquire: bad value '8' for --camera (see 'quelvane-cli inquire --help')"},
    ErrorCase{"NoInquiries", {"inquire", "--simulate", "1", "--camera", "1"},
        "quelvane-cli inquire: give --all or inquiry names such as power zoom-position"},
    ErrorCase{"AllAndNames", {"inquire", "--simulate", "1", "--camera", "1", "--all", "power"},
        "quelvane-cli inquire: give --all or inquiry names, not both"},
    ErrorCase{"MissingValue", {"inquire", "--simulate", "1", "--camera"},
        "quelvane-cli inquire: --camera needs a value (see 'quelvane-cli inquire --help')"},
    ErrorCase{"UnknownFault", {"inquire", "--simulate", "1", "--fault", "1:loud", "--camera", "1",
                               "power"},
        "quelvane-cli inquire: unknown fault 'loud' (see 'quelvane-cli inquire --help')"},
    ErrorCase{"FaultWithoutSimulator", {"inquire", "--port", "/dev/null", "--fault", "1:silent",
                                        "--camera", "1", "power"},
        "quelvane-cli inquire: --fault needs --simulate N (see 'quelvane-cli inquire --help')"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
