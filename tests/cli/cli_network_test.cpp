// quelvane-cli against quelvane-sim serving cameras on 127.0.0.1: the same frames and
// answers over VISCA over IP (udp:) and raw TCP (tcp:) as over a serial line, and the
// network's faults told on stderr.
#include <gtest/gtest.h>

#include "cli_process.h"

using clitest::runCli;
using clitest::SimProcess;

namespace {

struct Network {
    const char *name;
    const char *option;  // quelvane-sim's
    const char *prefix;  // of the device names it prints
};

const Network kNetworks[] = {{"Udp", "--udp", "udp:127.0.0.1:"},
                             {"Tcp", "--tcp", "tcp:127.0.0.1:"}};

class CliNetwork : public ::testing::TestWithParam<Network> {};

TEST_P(CliNetwork, SendPrintsAcknowledgeAndCompletionOfTheNetworkCamera) {
    SimProcess sim({GetParam().option, "127.0.0.1:0"});
    ASSERT_EQ(sim.device().rfind(GetParam().prefix, 0), 0u) << sim.device();
    clitest::expectPowerOnAnswered(sim.device());
}

TEST_P(CliNetwork, ASilentNetworkCameraIsAVerdictAgainstTheUnit) {
    SimProcess sim({GetParam().option, "0", "--cameras", "2", "--fault", "1:silent"});
    // The first line names camera 1, silent here.
    const auto first = runCli({"inquire", "--port", QString::fromStdString(sim.device()),
                               "--camera", "1", "--timeout", "800", "power"});
    EXPECT_EQ(first.status, 1) << first.out << first.err;
    EXPECT_EQ(first.out.find("90 50"), std::string::npos) << first.out;
}

TEST_P(CliNetwork, InquireAllGivesEveryAnswer) {
    SimProcess sim({GetParam().option, "0"});
    const auto run = runCli(
        {"inquire", "--port", QString::fromStdString(sim.device()), "--camera", "1", "--all"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("power\t90 50 02 FF\ton"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("zoom-position\t90 50 00 00 00 00 FF"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Links, CliNetwork, ::testing::ValuesIn(kNetworks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CliNetworkFaults, LostDatagramsAreSentOnceMoreThenReportedAsTimedOut) {
    SimProcess sim({"--udp", "0", "--udp-loss", "1"});
    const auto run = runCli({"send", "--port", QString::fromStdString(sim.device()), "--resend-ms",
                             "200", "--timeout", "1500", "81 09 04 00 FF"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "-> 81 09 04 00 FF   Power inquiry\n-- no answer within 1500 ms\n");
    const std::string name = "quelvane-cli: " + sim.device() + ": ";
    EXPECT_NE(run.err.find(name + "no reply to sequence number 0 within 200 ms: sent once more"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(name + "no reply to sequence number 0: time-out"), std::string::npos)
        << run.err;
}

TEST(CliNetworkFaults, RepliesHeldBackStillAnswerEveryFrame) {
    SimProcess sim({"--udp", "0", "--udp-reorder", "0.5", "--seed", "4"});
    const auto run =
        runCli({"send", "--port", QString::fromStdString(sim.device()), "81 09 04 00 FF",
                "81 01 04 00 03 FF", "81 09 04 00 FF", "81 01 04 00 02 FF", "81 09 04 00 FF"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("<- 90 50 03 FF   Power: standby"), std::string::npos) << run.out;
}

TEST(CliNetworkFaults, ConnectionResetMidReplyIsToldAndTheConnectionMadeAgain) {
    SimProcess sim({"--tcp", "0", "--tcp-reset", "1"});
    const auto run = runCli({"send", "--port", QString::fromStdString(sim.device()), "--timeout",
                             "800", "81 09 04 00 FF", "81 09 04 00 FF"});
    const std::string name = "quelvane-cli: " + sim.device() + ": ";
    EXPECT_NE(run.err.find(name + "connection lost ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("trying again in 250 ms"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(name + "connection made again"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1) << run.out;  // every reply is cut by the reset
}

// A camera as the maker documents VISCA over IP: its address fixed at 1 with no Address Set,
// its replies numbered by its own counter. The run-in asks address 1 its version, counts one
// camera and runs it in.
TEST(CliNetworkIp, RunInOverIpAsksAddressOneItsVersionAndCountsOneCamera) {
    SimProcess sim({"--udp", "0", "--ip-no-address-set", "--ip-own-sequence"});
    const auto run =
        runCli({"run-in", "--port", QString::fromStdString(sim.device()), "--cycles", "1"}, 120000);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
    EXPECT_EQ(lines[0], "camera 1 on " + sim.device() + "\tpass\t");
    EXPECT_EQ(run.err.find("no camera answered"), std::string::npos) << run.err;
}

// 0F 01 for the second frame: the numbers are reset, the frame goes once more, and it is
// answered; the reset is told on a line of its own.
TEST(CliNetworkIp, AFrameRefusedForItsSequenceNumberIsSentAgainAfterAReset) {
    SimProcess sim({"--udp", "0", "--ip-sequence-error", "2"});
    const auto run = runCli({"send", "--port", QString::fromStdString(sim.device()),
                             "81 09 04 00 FF", "81 09 04 00 FF"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(clitest::occurrences(run.out, "<- 90 50 02 FF"), 2u) << run.out;
    EXPECT_NE(run.err.find("quelvane-cli: " + sim.device() +
                           ": camera answered abnormal sequence number; sequence reset, frame "
                           "sent again\n"),
              std::string::npos)
        << run.err;
}

TEST(CliNetworkFaults, MalformedDeviceNamesAreRefusedWithTheReason) {
    const auto run = runCli({"send", "--port", "tcp:127.0.0.1", "81 09 04 00 FF"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("a port number is needed after the host (tcp:HOST:PORT)"),
              std::string::npos)
        << run.err;
}

}  // namespace
