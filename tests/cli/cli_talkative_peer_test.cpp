// quelvane-cli against a camera end that never stops talking: one that repeats an
// acknowledge of its own address every 0.2 s, or a TCP peer that floods the line with
// garbage (4 KiB every 4 ms). Each wait ends at its time-out from the frame (and, for a command,
// from the camera's first acknowledge) whatever else arrives, so every subcommand ends in bounded
// time with "no answer" and the verdict's exit status.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "cli_process.h"
#include "talkative_peer.h"
#include "visca/inquiries.h"

using clitest::PeerLine;
using clitest::TalkativePeer;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Acknowledges (of camera 1 and others), stray bytes and bytes with the top bit set, but no
// completion, answer or error of camera 1.
Bytes garbage() {
    const Bytes piece{0x00, 0x7F, 0x90, 0x41, 0xFF, 0xA0, 0x51, 0xFF,
                      0x12, 0x90, 0x42, 0xC3, 0x90, 0x41, 0xFF, 0x55};
    Bytes bytes;
    while (bytes.size() < 4096)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

struct Talk {
    const char *name;
    PeerLine line;
    Bytes bytes;
    int everyMs;  // 0: without pause
};

const Talk kTalks[] = {
    {"PtyRepeatsAnAcknowledge", PeerLine::Pty, {0x90, 0x41, 0xFF}, 200},
    {"TcpRepeatsAnAcknowledge", PeerLine::Tcp, {0x90, 0x41, 0xFF}, 200},
    {"TcpFloodsGarbageAt1MBps", PeerLine::Tcp, garbage(), 4},
};

struct Subcommand {
    const char *name;
    QStringList args;  // the device and the files follow
    int timeoutMs;
    int exchanges;         // frames waited for in turn
    const char *expected;  // on stdout, or in the file the run writes
    const char *file;      // nullptr: stdout
};

const Subcommand kSubcommands[] = {
    {"Send", {"send", "81 01 04 00 02 FF"}, 500, 1, "-- no answer within 500 ms\n", nullptr},
    {"Inquire", {"inquire", "--camera", "1", "power"}, 500, 1, "\tno answer\n", nullptr},
    {"Snapshot",
     {"snapshot", "--camera", "1", "--out", "SNAPSHOT"},
     50,
     static_cast<int>(visca::inquiryRows().size()),
     "\"no answer\"",
     "s.json"},
    {"ProjectRun", {"project", "run", "PROJECT"}, 500, 1, "\tfail\t", nullptr},
};

// A wait of 2 time-outs at most per frame (to the first acknowledge, then to the completion),
// and time for the program to start and end.
constexpr int kMarginMs = 4000;

class TalkativeCamera : public clitest::CliFiles,
                        public ::testing::WithParamInterface<std::tuple<Talk, Subcommand>> {};

TEST_P(TalkativeCamera, EveryWaitEndsAtItsTimeOutWithNoAnswer) {
    const auto &[talk, sub] = GetParam();
    TalkativePeer peer(talk.line, talk.bytes, talk.everyMs);
    ASSERT_FALSE(peer.device().empty());
    clitest::saveProject(file("p.ini"),
                         {clitest::projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF})});
    QStringList args = sub.args;
    args.replaceInStrings("SNAPSHOT", file("s.json"));
    args.replaceInStrings("PROJECT", file("p.ini"));
    args << "--port" << QString::fromStdString(peer.device()) << "--timeout"
         << QString::number(sub.timeoutMs);
    const int boundMs = sub.exchanges * 2 * sub.timeoutMs + kMarginMs;
    QElapsedTimer took;
    took.start();
    const auto run = clitest::runCli(args, boundMs + 20000);
    const qint64 tookMs = took.elapsed();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_LE(tookMs, boundMs);
    const std::string said = sub.file ? text(sub.file) : run.out;
    EXPECT_NE(said.find(sub.expected), std::string::npos) << said.substr(0, 2000);
    EXPECT_GT(peer.sent(), 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Talk, Subcommand>> &info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Peers, TalkativeCamera,
                         ::testing::Combine(::testing::ValuesIn(kTalks),
                                            ::testing::ValuesIn(kSubcommands)),
                         caseName);

}  // namespace
