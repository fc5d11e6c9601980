// Runs of stored commands against the simulated camera chain in virtual time: what each
// fault of the chain makes of a step, how Repeat, Wait, loops and the plan's range play out,
// and stopping and pausing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/projects/sim_run.h"

using projects::testing::SimRun;
using station::Outcome;
using station::RunPlan;
using station::RunStep;
using station::StepVerdict;

namespace {

// Starts a CommandRun on a list of steps and checks what it makes of them: verdict, outcome,
// reason, replies, number of writes and virtual time spent. SimRun holds the run together with the
// simulated line and clock. After start(), most tests call runToEnd(); those on stopping and
// pausing set the clock and call poll() themselves, to look at the run between two events. Tables
// of cases cover faults, reply attribution, repeats, plans and stored frames, and single tests
// cover the rest.
RunStep step(std::vector<std::uint8_t> bytes, bool getResponse = true, std::uint32_t waitMs = 0,
             std::uint32_t repeat = 1) {
    RunStep s;
    // The copy has no bound of its own, so the list must not be longer than the frame.
    std::copy(bytes.begin(), bytes.end(), s.frame.begin());
    s.getResponse = getResponse;
    s.waitMs = waitMs;
    s.repeat = repeat;
    return s;
}

// The command is expected to end as Completed and the inquiry as Answered, so the two frames cover
// both ways in which a step can succeed.
const std::vector<std::uint8_t> kZoomTele{0x81, 0x01, 0x04, 0x07, 0x02, 0xFF};
const std::vector<std::uint8_t> kPowerInquiry{0x81, 0x09, 0x04, 0x00, 0xFF};

// One fault, one frame and the result expected of them. The texts are matched as parts, so "90 4"
// leaves the second digit of the acknowledge open.
struct FaultCase {
    const char *name;
    sim::CameraFault fault;
    std::vector<std::uint8_t> frame;
    bool getResponse;
    StepVerdict verdict;
    Outcome outcome;
    const char *reason;  // part of the reason; "" when there is none
    const char *reply;   // part of the replies seen
};

// GoogleTest finds this by its argument type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.name;
}

// The default time-out is 1000 ms, so 1500 puts a reply outside the step's wait and 400 keeps it
// inside.
sim::CameraFault lateBy(sim::TimeMs ms) {
    sim::CameraFault f;
    f.lateMs = ms;
    return f;
}

// clang-format off
const FaultCase kFaultCases[] = {
    {"CommandAcknowledgedAndCompletedPasses", {}, kZoomTele, true,
     StepVerdict::Passed, Outcome::Completed, "", "90 4"},
    {"InquiryAnsweredPasses", {}, kPowerInquiry, true,
     StepVerdict::Passed, Outcome::Answered, "", "90 50"},
    {"SilentCameraFailsWithNoReply", {.silent = true}, kZoomTele, true,
     StepVerdict::Failed, Outcome::NoReply, "no reply within 1000 ms", ""},
    {"AcknowledgeLaterThanTheTimeOutFails", lateBy(1500), kZoomTele, true,
     StepVerdict::Failed, Outcome::NoReply, "no reply within", ""},
    {"AcknowledgeLateWithinTheTimeOutPasses", lateBy(400), kZoomTele, true,
     StepVerdict::Passed, Outcome::Completed, "", "90 5"},
    {"DroppedAcknowledgeFails", {.dropProbability = 1.0}, kZoomTele, true,
     StepVerdict::Failed, Outcome::Completed, "completion without an acknowledge", "90 5"},
    {"InterfaceClearCompletesWithoutAcknowledge", {}, {0x81, 0x01, 0x00, 0x01, 0xFF}, true,
     StepVerdict::Passed, Outcome::Completed, "", "90 50 FF"},
    {"RepliesOfAnotherAddressDoNotCount", {.wrongAddress = 2}, kZoomTele, true,
     StepVerdict::Failed, Outcome::NoReply, "no reply", ""},
    // The chain's first stray bytes (seed 1) open a message of their own, which swallows the
    // header of the reply behind them: the frame hears nothing of its camera.
    {"GarbageThatLooksLikeAHeaderSwallowsTheReplies", {.garbage = true}, kZoomTele, true,
     StepVerdict::Failed, Outcome::NoReply, "no reply", ""},
    {"RepliesSplitIntoSingleBytesPass", {.split = true}, kPowerInquiry, true,
     StepVerdict::Passed, Outcome::Answered, "", "90 50"},
    {"UnknownCommandFailsWithTheCameraError", {}, {0x81, 0x0F, 0x00, 0xFF}, true,
     StepVerdict::Failed, Outcome::Failed, "error 02", "90 6"},
    {"WithoutGetResponseASilentCameraStillPasses", {.silent = true}, kZoomTele, false,
     StepVerdict::Passed, Outcome::Waiting, "", ""},
    {"NoFrameEndIsRefused", {}, {0x81, 0x01, 0x04, 0x07, 0x02}, true,
     StepVerdict::Refused, Outcome::Waiting, "no FF end mark", ""},
    {"FfInTheMiddleIsRefused", {}, {0x81, 0x01, 0xFF, 0x07, 0x02, 0xFF}, true,
     StepVerdict::Refused, Outcome::Waiting, "FF in the middle", ""},
    {"NoHeaderIsRefused", {}, {0x01, 0x04, 0x07, 0x02, 0xFF}, true,
     StepVerdict::Refused, Outcome::Waiting, "header byte", ""},
};
// clang-format on

class FaultOutcome : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultOutcome, GivesTheExpectedStepResult) {
    const FaultCase &c = GetParam();
    sim::ChainConfig config;
    // Entry 0 belongs to the camera that the header 81 addresses, the one these frames are sent
    // to.
    config.faults[0] = c.fault;
    SimRun sim(config);
    const std::vector<RunStep> steps{step(c.frame, c.getResponse)};
    sim.run.start(steps, RunPlan{});
    sim.runToEnd();
    ASSERT_EQ(sim.run.state(), station::CommandRun::State::Finished);
    const station::StepResult &r = sim.run.results().at(0);
    EXPECT_EQ(r.verdict, c.verdict) << station::verdictName(r.verdict) << ": " << r.reason;
    // A step that never waited for replies keeps the outcome Waiting, so it is expected both for
    // refused frames and for a passed step without getResponse.
    EXPECT_EQ(r.outcome, c.outcome) << station::outcomeName(r.outcome);
    // An empty expected reason is strict: the step must give none. An empty expected reply is not,
    // because find("") succeeds on any text.
    if (*c.reason) {
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    } else {
        EXPECT_EQ(r.reason, "");
    }
    EXPECT_NE(r.reply.find(c.reply), std::string::npos) << r.reply;
    // A step that asked for no response can pass on a silent camera, and then there is neither a
    // latency nor a meaning to check.
    if (c.verdict == StepVerdict::Passed && c.getResponse) {
        EXPECT_GE(r.latencyUs, 0);
        EXPECT_FALSE(r.meaning.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(ChainFaults, FaultOutcome, ::testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each reply is judged for the frame it answers: the replies of a step that did not wait, or
// that came after a step's wait ended, are that step's and never the next step's.
struct AttributionCase {
    const char *name;
    sim::CameraFault fault;
    // The three lists run in parallel: entry i of the verdicts and of the outcomes belongs to step
    // i, so they must have the same length.
    std::vector<RunStep> steps;
    std::vector<StepVerdict> verdicts;
    std::vector<Outcome> outcomes;
};

void PrintTo(const AttributionCase &c, std::ostream *os) {
    *os << c.name;
}

const std::vector<std::uint8_t> kZoomWide{0x81, 0x01, 0x04, 0x07, 0x03, 0xFF};
const std::vector<std::uint8_t> kZoomStop{0x81, 0x01, 0x04, 0x07, 0x00, 0xFF};

// clang-format off
const AttributionCase kAttributionCases[] = {
    {"AnInquiryAnswerIsNotTheNextCommandsCompletion", {},
     {step(kPowerInquiry, false), step(kZoomTele)},
     {StepVerdict::Passed, StepVerdict::Passed}, {Outcome::Waiting, Outcome::Completed}},
    {"ACommandsCompletionIsNotTheNextCommandsReply", {},
     {step(kZoomTele, false), step(kZoomWide), step(kPowerInquiry)},
     {StepVerdict::Passed, StepVerdict::Passed, StepVerdict::Passed},
     {Outcome::Waiting, Outcome::Completed, Outcome::Answered}},
    {"LateAcknowledgesAreNeverTheNextCommands", lateBy(1500),
     {step(kZoomTele), step(kZoomWide), step(kZoomStop)},
     {StepVerdict::Failed, StepVerdict::Failed, StepVerdict::Failed},
     {Outcome::NoReply, Outcome::NoReply, Outcome::NoReply}},
};
// clang-format on

class ReplyAttribution : public ::testing::TestWithParam<AttributionCase> {};

// With acknowledges 1500 ms late and a time-out of 1000 ms, the first step's acknowledge comes at
// about 1500, while the second step waits from 1000 to 2000. If it were credited to the step under
// way, the second step would not end as NoReply, and the same holds for the third.
TEST_P(ReplyAttribution, EachStepIsJudgedOnItsOwnReplies) {
    const AttributionCase &c = GetParam();
    sim::ChainConfig config;
    config.faults[0] = c.fault;
    SimRun sim(config);
    sim.run.start(c.steps, RunPlan{});
    sim.runToEnd();
    // A shorter result list must end the test here, since the loop indexes the results by step.
    ASSERT_EQ(sim.run.results().size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const station::StepResult &r = sim.run.results()[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + r.reply + " / " + r.reason);
        EXPECT_EQ(r.verdict, c.verdicts[i]) << station::verdictName(r.verdict);
        EXPECT_EQ(r.outcome, c.outcomes[i]) << station::outcomeName(r.outcome);
        // What a waiting step lists as its replies are its own camera's answers to it.
        if (c.steps[i].getResponse && c.outcomes[i] == Outcome::Completed) {
            // rfind with start 0 can match only at the beginning, so this asks that the replies
            // begin with the acknowledge.
            EXPECT_EQ(r.reply.rfind("90 4", 0), 0u);
            // A plain completion reads 90 50 FF. The text 90 50 0 would be an answer with data,
            // such as 90 50 02 FF, which belongs to an inquiry.
            EXPECT_EQ(r.reply.find("90 50 0"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ReplyAttribution, ::testing::ValuesIn(kAttributionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandRun, LateAcknowledgeShowsInTheLatency) {
    sim::ChainConfig config;
    config.faults[0] = lateBy(400);
    SimRun sim(config);
    const std::vector<RunStep> steps{step(kZoomTele)};
    sim.run.start(steps, RunPlan{});
    sim.runToEnd();
    // Latency is in microseconds, so an acknowledge 400 ms late gives at least 400'000.
    EXPECT_GE(sim.run.results()[0].latencyUs, 400'000);
}

TEST(CommandRun, BrokenLineFailsTheStepWithALineError) {
    SimRun sim({});
    sim.line.broken = true;
    const std::vector<RunStep> steps{step(kZoomTele), step(kPowerInquiry)};
    sim.run.start(steps, RunPlan{});
    sim.runToEnd();
    EXPECT_EQ(sim.run.results()[0].outcome, Outcome::LineError);
    EXPECT_EQ(sim.run.results()[0].reason, "the line is gone");
    // Both steps count as failed: a line error ends its own step, and the run still tries the next
    // one.
    EXPECT_EQ(sim.run.failed(), 2);
}

struct RepeatCase {
    std::uint32_t repeat;
    int writes;
};

class RepeatSends : public ::testing::TestWithParam<RepeatCase> {};

// Repeat is the total number of sends, not the number of extra ones: 3 gives three writes. A
// stored 0 still sends once, like 1.
TEST_P(RepeatSends, TheFrameAsOftenAsRepeatSaysAndAtLeastOnce) {
    SimRun sim({});
    const std::vector<RunStep> steps{step(kZoomTele, true, 0, GetParam().repeat)};
    sim.run.start(steps, RunPlan{});
    sim.runToEnd();
    EXPECT_EQ(sim.line.writes, GetParam().writes);
    EXPECT_EQ(sim.run.results()[0].sends, GetParam().writes);
    EXPECT_EQ(sim.run.results()[0].verdict, StepVerdict::Passed);
}

INSTANTIATE_TEST_SUITE_P(Repeat, RepeatSends,
                         ::testing::Values(RepeatCase{0, 1}, RepeatCase{1, 1}, RepeatCase{3, 3}));

TEST(CommandRun, WaitFollowsEveryWriteInMilliseconds) {
    SimRun sim({});
    const std::vector<RunStep> steps{step(kZoomTele, false, 250, 2), step(kZoomTele, false, 100)};
    sim.run.start(steps, RunPlan{});
    sim.runToEnd();
    EXPECT_EQ(sim.line.writes, 3);
    // The first step writes twice with 250 ms after each write, the second once with 100 ms: 2 x
    // 250 + 100 = 600 ms. The wait after the very last write counts too, and replies add nothing
    // because neither step waits for them.
    EXPECT_EQ(sim.clock.nowUs(), 600'000);
}

TEST(CommandRun, FailedWriteEndsItsStepAndTheRunGoesOn) {
    sim::ChainConfig config;
    config.faults[0].silent = true;
    SimRun sim(config);
    const std::vector<RunStep> steps{step(kZoomTele, true, 0, 5), step(kZoomTele, false)};
    sim.run.start(steps, RunPlan{.timeoutMs = 200});
    sim.runToEnd();
    // The first of five sends gets no reply, and the other four are dropped.
    EXPECT_EQ(sim.run.results()[0].sends, 1);
    EXPECT_EQ(sim.run.results()[0].verdict, StepVerdict::Failed);
    EXPECT_EQ(sim.run.results()[1].verdict, StepVerdict::Passed);
    // One time-out of 200 ms is all the time spent: five would take 1000 ms, and the second step
    // does not wait.
    EXPECT_EQ(sim.clock.nowUs(), 200'000);
}

struct PlanCase {
    const char *name;
    RunPlan plan;
    int writes;
    std::vector<StepVerdict> verdicts;
};

void PrintTo(const PlanCase &c, std::ostream *os) {
    *os << c.name;
}

constexpr auto P = StepVerdict::Passed;
constexpr auto N = StepVerdict::NotRun;

class PlanRange : public ::testing::TestWithParam<PlanCase> {};

// The plan's start counts from 0, so from 1 leaves out the first step, and a start past the end
// runs nothing. Three loops over three steps make 9 writes, yet the results still hold one entry
// per step.
TEST_P(PlanRange, RunsTheStepsAndLoopsItCovers) {
    SimRun sim({});
    const std::vector<RunStep> steps{step(kZoomTele), step(kPowerInquiry), step(kZoomTele)};
    sim.run.start(steps, GetParam().plan);
    sim.runToEnd();
    EXPECT_EQ(sim.line.writes, GetParam().writes);
    std::vector<StepVerdict> verdicts;
    for (const auto &r : sim.run.results())
        verdicts.push_back(r.verdict);
    EXPECT_EQ(verdicts, GetParam().verdicts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Plans, PlanRange, ::testing::Values(
    PlanCase{"Whole",        {},                          3, {P, P, P}},
    PlanCase{"FromSelected", {.from = 1},                 2, {N, P, P}},
    PlanCase{"OneCommand",   {.from = 1, .count = 1},     1, {N, P, N}},
    PlanCase{"ThreeLoops",   {.loops = 3},                9, {P, P, P}},
    PlanCase{"PastTheEnd",   {.from = 7},                 0, {N, N, N}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(CommandRun, LoopUntilStoppedRunsUntilTheStop) {
    SimRun sim({});
    const std::vector<RunStep> steps{step(kZoomTele, true, 100)};
    sim.run.start(steps, RunPlan{.loops = 0});
    // The plan has no end of its own, so this limit is what ends the run, and the state must then
    // be Stopped, not Finished.
    sim.runToEnd(10'000'000);  // ten seconds of virtual time
    EXPECT_EQ(sim.run.state(), station::CommandRun::State::Stopped);
    // Each pass waits at least 100 ms, so ten seconds hold at most about 100 passes; asking for
    // more than 40 leaves room for the replies.
    EXPECT_GT(sim.run.loop(), 40);
    // The pass under way at the stop is counted as a loop but has not passed.
    EXPECT_EQ(sim.run.passed(), sim.run.loop() - 1);
}

TEST(CommandRun, LoopUntilStoppedOverRefusedStepsEndsAfterOnePass) {
    SimRun sim({});
    const std::vector<RunStep> steps{step({0x81, 0x01})};
    sim.run.start(steps, RunPlan{.loops = 0});
    // The state is read straight after start(): a refused step writes nothing and takes no time,
    // so looping over such steps without end would never return.
    EXPECT_EQ(sim.run.state(), station::CommandRun::State::Finished);
    EXPECT_EQ(sim.run.failed(), 1);
}

TEST(CommandRun, StopEndsTheStepUnderWayAndWritesNothingMore) {
    sim::ChainConfig config;
    config.faults[0].silent = true;
    SimRun sim(config);
    const std::vector<RunStep> steps{step(kZoomTele), step(kZoomTele)};
    sim.run.start(steps, RunPlan{});
    // start() itself writes the first frame, without a poll.
    ASSERT_EQ(sim.line.writes, 1);
    sim.run.stop();
    EXPECT_EQ(sim.run.state(), station::CommandRun::State::Stopped);
    EXPECT_EQ(sim.run.results()[0].verdict, StepVerdict::Stopped);
    // Five seconds is well past the 1000 ms time-out, so a step still alive would time out at this
    // poll and the second frame would go out.
    sim.clock.set(5'000'000);
    sim.run.poll();
    EXPECT_EQ(sim.line.writes, 1);
    // -1 means that the run has nothing left to wake for.
    EXPECT_EQ(sim.run.nextWakeUs(), -1);
}

TEST(CommandRun, PauseHoldsTheNextWriteUntilResumed) {
    SimRun sim({});
    const std::vector<RunStep> steps{step(kZoomTele, false, 100), step(kZoomTele, false)};
    sim.run.start(steps, RunPlan{});
    sim.run.pause();
    // The first step's wait ends at 100 ms, so at one second only the pause holds back the second
    // write.
    sim.clock.set(1'000'000);
    sim.run.poll();
    EXPECT_EQ(sim.line.writes, 1);
    // The run has already moved on to the second step (index 1), though its frame is not yet
    // written.
    EXPECT_EQ(sim.run.current(), 1u);
    EXPECT_EQ(sim.run.nextWakeUs(), -1);
    sim.run.resume();
    // resume() writes at once, without a poll. The last step neither waits nor asks for a
    // response, so the run finishes in the same call.
    EXPECT_EQ(sim.line.writes, 2);
    EXPECT_EQ(sim.run.state(), station::CommandRun::State::Finished);
}

TEST(CommandRun, StepsWithoutWaitsHandTheThreadBackNowAndThen) {
    SimRun sim({});
    const std::vector<RunStep> steps(1000, step(kZoomTele, false));
    sim.run.start(steps, RunPlan{});
    EXPECT_LT(sim.line.writes, 1000);
    // A wake time equal to the present asks to be polled again at once: the run returned to its
    // caller with work left, not because it had to wait.
    EXPECT_EQ(sim.run.nextWakeUs(), sim.clock.nowUs());
    sim.runToEnd();
    EXPECT_EQ(sim.line.writes, 1000);
}

// The expected length is that of the frame with its FF, and 0 when the frame has a problem.
struct FrameCase {
    std::vector<std::uint8_t> bytes;
    const char *problem;  // "" when well formed
    std::size_t length;
};

class StoredFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(StoredFrame, IsWellFormedOrNamesWhatIsWrong) {
    // The unused bytes stay zero, and zeros after the FF are accepted as filling. In 81 01 FF 00
    // 02 FF the problem is therefore byte 5, the first one after the FF that is not zero, counted
    // from 1.
    std::array<std::uint8_t, 16> stored{};
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), stored.begin());
    // 99 is no valid length here, so the check below also shows that the call sets the length to 0
    // when it reports a problem.
    std::size_t length = 99;
    const std::string problem = station::storedFrameProblem(stored, length);
    if (*GetParam().problem)
        EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
    else
        EXPECT_EQ(problem, "");
    EXPECT_EQ(length, GetParam().length);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Frames, StoredFrame, ::testing::Values(
    FrameCase{{0x81, 0x01, 0x04, 0x07, 0x02, 0xFF}, "", 6},
    FrameCase{{0x88, 0x30, 0x01, 0xFF}, "", 4},
    FrameCase{{0x81, 0x01, 0x06, 0x02, 0x18, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, "", 16},
    FrameCase{{}, "header byte", 0},
    FrameCase{{0x80, 0x01, 0xFF}, "header byte", 0},
    FrameCase{{0x81, 0xFF}, "nothing between", 0},
    FrameCase{{0x81, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "no FF end mark", 0},
    FrameCase{{0x81, 0x01, 0xFF, 0x00, 0x02, 0xFF}, "FF in the middle: byte 5 (02)", 0}));
// clang-format on

}  // namespace
