// quelvane-cli run-in's verdicts as a process: verdict rules against the simulator's faults on
// the virtual clock (camera 2 faulty, camera 1 healthy), with the verdict line and the exit
// status each gives, and a stopped run's reports and store state, which never read as passed.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "results/store.h"
#include "tests/support/junit_schema.h"

using clitest::runCli;

namespace {

struct FaultCase {
    const char *name;
    QStringList args;     // the fault and the rules
    const char *verdict;  // camera 2's line after its name: "pass\t" or "fail\t<kind> at "
    int status;
};

class RunInVerdict : public clitest::CliFiles, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RunInVerdict, FaultyCameraGetsTheVerdictItsRulesGiveAndTheHealthyOnePasses) {
    const FaultCase &c = GetParam();
    const auto run = runCli(QStringList{"run-in", "--simulate", "2", "--virtual-time", "--duration",
                                        "10m", "--junit", file("r.xml")} +
                            c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u) << run.out << run.err;
    EXPECT_EQ(lines[0], "camera 1 on simulated chain\tpass\t");
    const std::string expected = std::string("camera 2 on simulated chain\t") + c.verdict;
    EXPECT_EQ(lines[1].rfind(expected, 0), 0u) << lines[1];
    const std::string junit = text("r.xml");
    EXPECT_NE(junit.find(c.status == 0 ? "failures=\"0\"" : "failures=\"1\""), std::string::npos)
        << junit;
    EXPECT_EQ(support::junitProblemsWhereCheckable(junit), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, RunInVerdict, ::testing::Values(
    FaultCase{"SilentWithHalfAllowed",        {"--fault", "2:silent", "--max-timeouts", "500"},   "fail\tno identity at 0:00:00: did not answer", 1},
    FaultCase{"SilentWithAllAllowed",         {"--fault", "2:silent", "--max-timeouts", "1000"},  "fail\tno identity at 0:00:00: did not answer", 1},
    FaultCase{"LatePastTheWaitWithHalf",      {"--fault", "2:late=11000", "--max-timeouts", "500"}, "fail\ttime-out at 0:00:", 1},
    FaultCase{"LatePastTheWaitWithAll",       {"--fault", "2:late=11000", "--max-timeouts", "1000"}, "fail\tno acknowledge at 0:", 1},
    FaultCase{"LateWithinTheWait",            {"--fault", "2:late=300"},                           "pass\t", 0},
    FaultCase{"EveryAckDroppedWithAllAllowed", {"--fault", "2:drop=1", "--max-timeouts", "1000"}, "fail\tmissing acknowledge at 0:00:12: ", 1},
    // Its answers carry camera 1's header: not even its identity is its own.
    FaultCase{"WrongHeaderFailsByItsRule",    {"--fault", "2:wrong=1"},                            "fail\tno identity at 0:00:00: ", 1},
    FaultCase{"WrongHeaderWithLenientRules",  {"--fault", "2:wrong=1", "--fail-wrong", "off", "--max-timeouts", "1000"}, "fail\tno identity at 0:00:00: ", 1},
    FaultCase{"GarbageBeforeEveryReply",      {"--fault", "2:garbage"},                            "fail\tgarbage at 0:00:", 1}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

class StoppedRunIn : public clitest::CliFiles {};

// A virtual run of a year interrupted once it is in the store: no camera reads as passed.
TEST_F(StoppedRunIn, InterruptedRunReportsEveryCameraStoppedInJUnitCsvStoreAndOutput) {
    const auto run = clitest::interruptWhen(
        {"run-in", "--simulate", "3", "--virtual-time", "--duration", "366d", "--junit",
         file("r.xml"), "--csv", file("r.csv"), "--results", file("s.sqlite")},
        [&] { return clitest::storeHoldsARun(file("s.sqlite")); });
    ASSERT_EQ(run.status, 2) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (int camera = 0; camera < 3; ++camera)
        EXPECT_EQ(lines[camera].rfind("camera " + std::to_string(camera + 1) +
                                          " on simulated chain\tstopped\tthe run was stopped at ",
                                      0),
                  0u)
            << lines[camera];
    const std::string junit = text("r.xml");
    EXPECT_NE(junit.find("<testsuites tests=\"3\" failures=\"0\" errors=\"3\""), std::string::npos)
        << junit;
    EXPECT_EQ(clitest::occurrences(junit, "<error message=\"the run was stopped at "), 3u);
    EXPECT_EQ(clitest::occurrences(junit, "type=\"stopped\""), 3u);
    EXPECT_EQ(support::junitProblemsWhereCheckable(junit), "");
    const std::string csv = text("r.csv");
    EXPECT_EQ(clitest::occurrences(csv, ",stopped,"), 3u) << csv;
    EXPECT_EQ(csv.find(",passed,"), std::string::npos) << csv;
    results::Store store(file("s.sqlite").toStdString());
    ASSERT_TRUE(store.ok()) << store.error();
    const auto runs = store.listRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].state, results::RunState::Stopped);
}

}  // namespace
