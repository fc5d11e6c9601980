// The verdicts a recorded run gives whatever rules the operator chose: a camera of the
// run-in that answered neither identity inquiry fails at its start, one that acknowledged
// nothing fails at the run's end, and a run that ends before its end judges no camera passed.
#include <gtest/gtest.h>

#include "burnin/run_clock.h"
#include "burnin/runin_run.h"
#include "burnin/runin_table.h"
#include "feed/feed.h"
#include "feed/tap.h"
#include "tests/results/sample_run.h"

namespace {

using results_test::lenient;

class RecordedVerdicts : public ::testing::Test {
protected:
    std::unique_ptr<burnin::RunInRun> runOf(std::vector<results::Unit> units,
                                            const burnin::RunKind &kind,
                                            burnin::EndCondition end = {}) {
        const int cameras = static_cast<int>(units.size());
        return std::make_unique<burnin::RunInRun>(
            end, lenient(), std::move(units), clock_, kBudgetUs,
            std::vector<burnin::RunLink>{{{&feed_, &tap_, {}}, kPort, cameras}}, kind);
    }

    static constexpr int kPort = 1;
    static constexpr std::int64_t kBudgetUs = 10'000'000;
    feed::Feed feed_;
    feed::Lines lines_;
    feed::Tap tap_{feed_, lines_};
    burnin::VirtualClock clock_;
};

TEST_F(RecordedVerdicts, RunInCameraThatAnsweredNeitherIdentityInquiryFailsAtItsStart) {
    const auto run = runOf({{"/dev/ttyS0", 1, "00 20 04 51 02", "00 01"},
                            {"/dev/ttyS0", 2, "", ""},
                            {"/dev/ttyS0", 3, "", "00 03"}},
                           burnin::kRunInKind);
    const auto &tallies = run->tallies();
    EXPECT_FALSE(tallies[0].failed());
    ASSERT_TRUE(tallies[1].failed());
    EXPECT_EQ(tallies[1].firstFailure()->kind, results::FailureKind::NoIdentity);
    EXPECT_EQ(tallies[1].firstFailure()->timeUs, 0);
    EXPECT_FALSE(tallies[2].failed());  // it answered one of them
}

TEST_F(RecordedVerdicts, FocusRunInAsksNoIdentityAndFailsNoCameraForIt) {
    const auto run = runOf({{"/dev/ttyS0", 1, "", ""}}, burnin::kFocusRunInKind);
    EXPECT_FALSE(run->tallies()[0].failed());
}

// How a camera that sent one command and heard nothing is judged at the run's end.
struct EndCase {
    const char *name;
    burnin::EndCondition::Kind end;
    results::RunState state;
    bool failed;
    const char *verdict;  // in the run-in table
};

class RunEndVerdict : public RecordedVerdicts, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEndVerdict, UnacknowledgedCameraFailsWhenTheRunReachesItsEnd) {
    const EndCase &c = GetParam();
    burnin::EndCondition end;
    end.kind = c.end;
    end.cycles = 5;
    const auto run = runOf({{"/dev/ttyS0", 1, "00 20", "00 01"}}, burnin::kRunInKind, end);
    constexpr std::uint8_t kFrame[] = {0x81, 0x01, 0x06, 0x02, 0x12, 0x12, 0,   0,
                                       0,    0,    0,    0,    0,    0,    0xFF};
    constexpr std::uint8_t kNone[] = {0x00};
    tap_.sent(kPort, kFrame, clock_.nowUs());
    run->sent(1, kFrame);
    clock_.advanceTo(clock_.nowUs() + kBudgetUs);
    run->waitEnded(1, burnin::WaitEnd::TimedOut, kNone);
    EXPECT_FALSE(run->tallies()[0].failed());  // one time-out alone, under lenient rules
    run->finish(c.state);
    EXPECT_EQ(run->tallies()[0].failed(), c.failed);
    if (c.failed)
        EXPECT_EQ(run->tallies()[0].firstFailure()->kind, results::FailureKind::NoAcknowledge);
    EXPECT_STREQ(burnin::verdictText(run->tallies()[0], run.get()), c.verdict);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, RunEndVerdict, ::testing::Values(
    EndCase{"Finished",             burnin::EndCondition::Kind::Cycles,       results::RunState::Finished, true,  "FAIL"},
    EndCase{"StoppedUntilStopped",  burnin::EndCondition::Kind::UntilStopped, results::RunState::Stopped,  true,  "FAIL"},
    EndCase{"StoppedBeforeItsEnd",  burnin::EndCondition::Kind::Cycles,       results::RunState::Stopped,  false, "STOPPED"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
