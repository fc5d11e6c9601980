/*
 * Checks how a Tally turns the events of one camera into counters, latencies, a point per minute
 * and a verdict, and how close LatencyStats keeps its percentiles. The verdict tests are tables: a
 * case lists steps, play feeds them to a tally at one event per millisecond, and the test compares
 * the first failure with what the case expects. These cases start from lenient rules and switch on
 * just the rule under test, so no other rule can fail the camera first. The expected times follow
 * from the order and repeats of the steps, so changing a list of steps can change its time too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "results/tally.h"
#include "tests/results/sample_run.h"

namespace {

using results::FailureKind;
using results::LatencyStats;
using results::Tally;
using results::VerdictRules;

// The events play can feed in. Ack is an acknowledge in time, and the two Move values make the
// same call with its flag true or false.
enum class Op { Sent, Ack, Timeout, Error, WrongAddress, MissingAck, Garbage, MoveOk, MoveBad };
// An event and how often it comes in a row. The default lets a case write {Op::Error} for a single
// one.
struct Step {
    Op op;
    int repeat = 1;
};

// Turns steps into calls on the tally, with a clock that goes on by 1,000 µs before each event, so
// the n-th event is at n ms. Five sends and an error put the error at 6000, with the record "at
// 6000". Each call starts the clock anew, so a second play on the same tally repeats the early
// times.
void play(Tally &tally, const std::vector<Step> &steps) {
    std::int64_t now = 0;
    for (const Step &step : steps) {
        for (int i = 0; i < step.repeat; ++i) {
            now += 1000;
            const std::string record = "at " + std::to_string(now);
            switch (step.op) {
                case Op::Sent:
                    tally.sent(now);
                    break;
                case Op::Ack:
                    // The latency is the same for every acknowledge and has nothing to do with the
                    // time of the send. The test of a resumed tally expects this 3000 as its
                    // maximum.
                    tally.acknowledged(now, 3000);
                    break;
                case Op::Timeout:
                    tally.timedOut(now, record);
                    break;
                case Op::Error:
                    tally.errorReply(now, 0x41, record);
                    break;
                case Op::WrongAddress:
                    tally.wrongAddress(now, record);
                    break;
                case Op::MissingAck:
                    tally.missingAck(now, record);
                    break;
                case Op::Garbage:
                    tally.garbage(now, record);
                    break;
                case Op::MoveOk:
                    tally.moveChecked(now, true, record);
                    break;
                case Op::MoveBad:
                    tally.moveChecked(now, false, record);
                    break;
            }
        }
    }
}

using results_test::lenient;

// The kind and time are compared only where failed is true; in a passing case they just fill the
// place. The name becomes part of the test's name, so it has to be unique within the table and
// made of letters and digits.
struct VerdictCase {
    const char *name;
    VerdictRules rules;
    std::vector<Step> steps;
    bool failed;
    FailureKind firstKind;
    std::int64_t firstTimeUs;   // the failing event's time: 1 ms per step
    const char *why = nullptr;  // what the first-failure record says before the event's own
};

// Starts from the lenient rules, so the one change is the only optional rule that can fail the
// camera. A plain function pointer is enough, as a lambda that captures nothing converts to it.
VerdictRules with(void (*change)(VerdictRules &)) {
    VerdictRules rules = lenient();
    change(rules);
    return rules;
}

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, FailsAtTheEventTheRuleNamesAndStaysFailed) {
    const VerdictCase &c = GetParam();
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, c.rules);
    play(tally, c.steps);
    // All steps have been played by now, including any behind the failing one, so this also shows
    // that later events do not take the verdict back. It is an ASSERT because the checks below
    // read a first failure that must exist.
    ASSERT_EQ(tally.failed(), c.failed);
    if (!c.failed) {
        EXPECT_FALSE(tally.firstFailure().has_value());
        return;
    }
    ASSERT_TRUE(tally.firstFailure().has_value());
    EXPECT_EQ(tally.firstFailure()->kind, c.firstKind);
    EXPECT_EQ(tally.firstFailure()->timeUs, c.firstTimeUs);
    // A time-out that fails a camera says why before its record.
    const std::string why = c.why == nullptr ? "" : std::string(c.why) + "; ";
    // The whole text must match. Where the case gives a reason, it comes first, then "; " and the
    // record play made, such as "at 4000"; elsewhere the record stands alone.
    EXPECT_EQ(tally.firstFailure()->record, why + "at " + std::to_string(c.firstTimeUs));
}

// With this rule alone, a time-out, garbage and an error fail the camera at the error, at 3000:
// the two before it are counted as failures but do not decide the verdict.
auto firstError = [](VerdictRules &r) { r.failOnFirstError = true; };
// Zero is a limit like others and does not switch the rule off: one time-out after three sends
// fails the camera.
auto noTimeouts = [](VerdictRules &r) { r.maxTimeoutsPerThousand = 0; };
// The rule also looks at 1,000 commands in a row. Time-outs after commands 2000, 2998 and 2999
// fail at the third, although 3 in 2,999 is about 1 per 1,000 overall. After commands 1000, 1600
// and 2200 no stretch of 1,000 holds more than two, and the camera passes.
auto twoTimeouts = [](VerdictRules &r) { r.maxTimeoutsPerThousand = 2; };
auto wrongAddress = [](VerdictRules &r) { r.failOnWrongAddress = true; };
auto unconfirmed = [](VerdictRules &r) { r.failOnUnconfirmedMove = true; };
auto missingAck = [](VerdictRules &r) { r.failOnMissingAck = true; };
auto garbage = [](VerdictRules &r) { r.failOnGarbage = true; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Verdict, ::testing::Values(
    VerdictCase{"FirstErrorFails",           with(firstError),   {{Op::Sent, 5}, {Op::Error}, {Op::Error}},              true,  FailureKind::ErrorReply,      6000},
    VerdictCase{"ErrorAllowedWhenRuleOff",   lenient(),          {{Op::Sent, 5}, {Op::Error, 3}},                         false, FailureKind::ErrorReply,      0},
    VerdictCase{"ZeroTimeoutsAllowed",       with(noTimeouts),   {{Op::Sent, 3}, {Op::Timeout}},                         true,  FailureKind::Timeout,         4000, "1 time-out in 3 commands sent, more than the 0 per 1,000 commands the rules allow"},
    VerdictCase{"TwoInAThousandAllowed",     with(twoTimeouts),  {{Op::Sent, 500}, {Op::Ack}, {Op::Timeout}, {Op::Sent, 500}, {Op::Timeout}}, false, FailureKind::Timeout, 0},
    VerdictCase{"ThirdInAThousandFails",     with(twoTimeouts),  {{Op::Sent, 2000}, {Op::Ack}, {Op::Timeout}, {Op::Sent, 998}, {Op::Timeout}, {Op::Sent}, {Op::Timeout}}, true, FailureKind::Timeout, 3003000, "3 time-outs within 1,000 commands in a row, more than the 2 per 1,000 commands the rules allow"},
    VerdictCase{"ThreeSpreadOverMoreAllowed", with(twoTimeouts), {{Op::Sent, 1000}, {Op::Ack}, {Op::Timeout}, {Op::Sent, 600}, {Op::Timeout}, {Op::Sent, 600}, {Op::Timeout}}, false, FailureKind::Timeout, 0},
    VerdictCase{"TimeoutsCountedWhenRuleOff", lenient(),         {{Op::Sent}, {Op::Ack}, {Op::Timeout, 50}},             false, FailureKind::Timeout,         0},
    VerdictCase{"WrongAddressFails",         with(wrongAddress), {{Op::Sent, 2}, {Op::WrongAddress}},                    true,  FailureKind::WrongAddress,    3000},
    VerdictCase{"WrongAddressCountedOnly",   lenient(),          {{Op::WrongAddress, 4}},                                false, FailureKind::WrongAddress,    0},
    VerdictCase{"UnconfirmedMoveFails",      with(unconfirmed),  {{Op::MoveOk, 3}, {Op::MoveBad}},                       true,  FailureKind::UnconfirmedMove, 4000},
    VerdictCase{"ConfirmedMovesPass",        with(unconfirmed),  {{Op::MoveOk, 30}},                                     false, FailureKind::UnconfirmedMove, 0},
    VerdictCase{"MissingAckFails",           with(missingAck),   {{Op::Sent}, {Op::MissingAck}},                         true,  FailureKind::MissingAck,      2000},
    VerdictCase{"GarbageFails",              with(garbage),      {{Op::Garbage}},                                        true,  FailureKind::Garbage,         1000},
    VerdictCase{"AllowedFailureIsNotTheCause", with(firstError), {{Op::Timeout}, {Op::Garbage}, {Op::Error}},             true,  FailureKind::ErrorReply,      3000}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// The time-out rule as a rate: time-outs per 1,000 of the commands sent so far, from the
// first command on. `sent` commands (one acknowledged), then `timeouts` time-outs.
struct RateCase {
    // The limit itself is still allowed: 1 time-out in 2 commands is 500 per 1,000 and passes at
    // 500, while 2 in 2 is 1,000 and fails. For the same reason 1 in 1 fails at 999 and passes at
    // 1000. A limit of -1 switches the rule off.
    const char *name;
    int allowed;
    int sent;
    int timeouts;
    bool failed;
};

class TimeoutRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimeoutRate, FailsAboveTheAllowedRateOfTheCommandsSentSoFar) {
    const RateCase &c = GetParam();
    VerdictRules rules = lenient();
    rules.maxTimeoutsPerThousand = c.allowed;
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, rules);
    // The one acknowledge keeps the camera from failing for its silence, which would hide what the
    // time-out rule decides.
    play(tally, {{Op::Sent, c.sent}, {Op::Ack}, {Op::Timeout, c.timeouts}});
    EXPECT_EQ(tally.failed(), c.failed);
    if (!c.failed) return;
    EXPECT_EQ(tally.firstFailure()->kind, FailureKind::Timeout);
    // rfind with position 0 can match at the start only, so this tests a prefix. The number in the
    // record is the count at the moment of failure, so in a failing case the last time-out must be
    // the one that goes over the limit: 501 in 1,000 at 500 allowed, not 502.
    EXPECT_EQ(tally.firstFailure()->record.rfind(std::to_string(c.timeouts) + " time-out", 0), 0u)
        << tally.firstFailure()->record;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, TimeoutRate, ::testing::Values(
    RateCase{"FirstCommandWithNoneAllowed",        0,    1,    1,   true},
    RateCase{"FirstCommandWith999Allowed",         999,  1,    1,   true},
    RateCase{"FirstCommandWithAllAllowed",         1000, 1,    1,   false},
    RateCase{"OneOfTwoExactlyAtFiveHundred",       500,  2,    1,   false},
    RateCase{"TwoOfTwoOverFiveHundred",            500,  2,    2,   true},
    RateCase{"FiveHundredOfAThousandAtTheLimit",   500,  1000, 500, false},
    RateCase{"FiveHundredAndOneOfAThousandOneOver", 500, 1000, 501, true},
    RateCase{"ThreeOfAThousandAtTheLimit",         3,    1000, 3,   false},
    RateCase{"FourOfAThousandOneOver",             3,    1000, 4,   true},
    RateCase{"TwoOfFiveHundredUnderFive",          5,    500,  2,   false},
    RateCase{"ThreeOfFiveHundredOverFive",         5,    500,  3,   true},
    RateCase{"NegativeLimitNeverFails",            -1,   5,    5,   false}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// A camera that acknowledges nothing fails whatever the rules: while the run goes on once its
// first ten commands went unacknowledged, else when the run ends.
struct SilenceCase {
    // failedAtUs is the time of the tenth reply if the camera fails during the run, or the time
    // given to runEnded if it fails at the end. It is not read for a case that passes.
    const char *name;
    std::vector<Step> steps;
    bool runEnds;
    bool failed;
    std::int64_t failedAtUs;
};

// Gives two steps per command, the send and its reply, so play puts the reply to command n at 2n
// ms. The tenth reply is therefore at 20,000 µs, the time the cases of ten expect.
std::vector<Step> unanswered(int commands, Op reply) {
    std::vector<Step> steps;
    for (int i = 0; i < commands; ++i)
        steps.insert(steps.end(), {{Op::Sent}, {reply}});
    return steps;
}

// Leaves the first command unanswered and has all later ones acknowledged. This camera must pass
// even at the run's end, as a bad start alone is not silence.
std::vector<Step> acknowledgedAfterOneTimeOut(int commands) {
    std::vector<Step> steps = unanswered(1, Op::Timeout);
    for (int i = 0; i < commands; ++i)
        steps.insert(steps.end(), {{Op::Sent}, {Op::Ack}});
    return steps;
}

class Silence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(Silence, ACameraThatAcknowledgesNothingFailsWhateverTheRules) {
    const SilenceCase &c = GetParam();
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, lenient());
    play(tally, c.steps);
    // Far later than any step, so a first failure with this time can come only from the end of the
    // run.
    if (c.runEnds) tally.runEnded(999'000'000);
    ASSERT_EQ(tally.failed(), c.failed);
    if (!c.failed) return;
    EXPECT_EQ(tally.firstFailure()->kind, FailureKind::NoAcknowledge);
    EXPECT_EQ(tally.firstFailure()->timeUs, c.failedAtUs);
    EXPECT_EQ(tally.firstFailure()->record.rfind("not one command acknowledged in time: ", 0), 0u)
        << tally.firstFailure()->record;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Silence, ::testing::Values(
    SilenceCase{"NineTimeOutsFromTheFirstDoNotFailYet",  unanswered(9, Op::Timeout),      false, false, 0},
    SilenceCase{"TenTimeOutsFromTheFirstFail",           unanswered(10, Op::Timeout),     false, true,  20000},
    SilenceCase{"TenErrorRepliesFromTheFirstFail",       unanswered(10, Op::Error),       false, true,  20000},
    SilenceCase{"TenWrongAddressesFromTheFirstFail",     unanswered(10, Op::WrongAddress), false, true, 20000},
    SilenceCase{"ThreeTimeOutsFailAtTheRunsEnd",         unanswered(3, Op::Timeout),      true,  true,  999000000},
    SilenceCase{"FirstTimedOutThenAcknowledgedPasses",   acknowledgedAfterOneTimeOut(20), true,  false, 0},
    SilenceCase{"NothingSentIsNotJudged",                {},                              true,  false, 0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Tally, UnansweredIdentityFailsAtOnceWhateverTheRulesAndSaysWhy) {
    Tally tally({"/dev/ttyUSB0", 2, "", ""}, lenient());
    // No command has been sent, so neither the count of ten nor the end of the run plays a part:
    // this call fails the camera by itself.
    tally.unidentified(0);
    ASSERT_TRUE(tally.failed());
    EXPECT_EQ(tally.firstFailure()->kind, FailureKind::NoIdentity);
    EXPECT_EQ(tally.firstFailure()->record, "did not answer its version and camera-ID inquiries");
    EXPECT_STREQ(results::failureKindName(FailureKind::NoIdentity), "no identity");
    // Later events count, and the first failure stays the one that failed the camera.
    play(tally, {{Op::Sent}, {Op::Ack}});
    EXPECT_EQ(tally.counters().ackInTime, 1);
    EXPECT_EQ(tally.firstFailure()->kind, FailureKind::NoIdentity);
}

TEST(Tally, CountsEachKindOfEventInItsOwnCounter) {
    Tally tally({"/dev/ttyUSB0", 2, "", ""}, lenient());
    // Each kind of event is played a different number of times, so a call that raises the wrong
    // counter shows up in the numbers below.
    play(tally, {{Op::Sent, 10},
                 {Op::Ack, 9},
                 {Op::Timeout, 2},
                 {Op::Error, 3},
                 {Op::WrongAddress},
                 {Op::MissingAck, 4},
                 {Op::Garbage, 5},
                 {Op::MoveOk, 6},
                 {Op::MoveBad, 7}});
    // play's last event is number 47, at 47,000 µs, so time still runs forwards here. The code
    // differs from the one play uses, which gives the map of codes a second entry.
    tally.errorReply(100'000, 0x02, "syntax");
    tally.completed(100'000, 80'000);
    const auto &c = tally.counters();
    EXPECT_EQ(c.sent, 10);
    EXPECT_EQ(c.ackInTime, 9);
    EXPECT_EQ(c.completed, 1);
    EXPECT_EQ(c.timeouts, 2);
    EXPECT_EQ(c.wrongAddress, 1);
    EXPECT_EQ(c.missingAck, 4);
    EXPECT_EQ(c.garbage, 5);
    EXPECT_EQ(c.movesConfirmed, 6);
    EXPECT_EQ(c.movesUnconfirmed, 7);
    EXPECT_EQ(c.errorsByCode, (std::map<int, std::int64_t>{{0x02, 1}, {0x41, 3}}));
    // These are the time-outs, the errors from play, the wrong address, the missing acknowledges,
    // the garbage, the unconfirmed moves and the one error added by hand, 23 in all. Sends,
    // acknowledges, the completion and confirmed moves add nothing.
    EXPECT_EQ(tally.failureCount(), 2 + 3 + 1 + 4 + 5 + 7 + 1);
    EXPECT_EQ(tally.ackLatency().count(), 9);
    EXPECT_EQ(tally.completionLatency().maxUs(), 80'000);
}

TEST(Tally, KeepsTheFirstFailuresAndCountsTheRest) {
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, VerdictRules{});
    // Goes 50 past the limit of the kept list. The list stops growing while the count goes on, and
    // it is the later records that are dropped, so the front is still the one from 1000.
    play(tally, {{Op::Timeout, Tally::kMaxKeptFailures + 50}});
    EXPECT_TRUE(tally.failed());
    EXPECT_EQ(tally.failures().size(), static_cast<std::size_t>(Tally::kMaxKeptFailures));
    EXPECT_EQ(tally.failureCount(), Tally::kMaxKeptFailures + 50);
    EXPECT_EQ(tally.failures().front().record, "at 1000");
    EXPECT_EQ(tally.firstFailure()->timeUs, 1000);
}

TEST(Tally, GivesAPointPerMinuteWithLatencyAndFailures) {
    Tally tally({"/dev/ttyUSB0", 1, "", ""}, lenient());
    const std::int64_t minute = Tally::kMinuteUs;
    for (int i = 0; i < 10; ++i) {
        tally.sent(i * 1000);
        // The ten latencies run from 1,000 to 1,900 µs in steps of 100. The median is the fifth,
        // 1,400, and is allowed 2 percent because percentiles are not exact; the maximum is.
        tally.acknowledged(i * 1000 + 10, 1000 + i * 100);  // 1.0 .. 1.9 ms
    }
    // Jumps from minute 0 to minute 5. The four minutes between see no event and get no point, so
    // there are two points and not six.
    tally.timedOut(5 * minute + 1, "late");
    tally.timedOut(5 * minute + 2, "late");
    tally.sent(5 * minute + 3);
    tally.acknowledged(5 * minute + 4, 7000);
    const auto &points = tally.minutes();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].startUs, 0);
    EXPECT_EQ(points[0].sent, 10);
    EXPECT_EQ(points[0].failures, 0);
    EXPECT_NEAR(points[0].medianUs, 1400, 1400 * 0.02);
    EXPECT_EQ(points[0].maxUs, 1900);
    EXPECT_EQ(points[1].startUs, 5 * minute);
    EXPECT_EQ(points[1].failures, 2);
    EXPECT_EQ(points[1].maxUs, 7000);
    // The minute under way follows new events.
    tally.acknowledged(5 * minute + 5, 9000);
    EXPECT_EQ(tally.minutes().back().maxUs, 9000);
}

TEST(Tally, ResumesFromItsStateWithCountersVerdictAndPoints) {
    Tally first({"/dev/ttyUSB0", 3, "0001", "0203"}, VerdictRules{});
    // Nine events in the first 9 ms. The error at the end fails the camera under the default
    // rules, so there is a verdict to carry over as well as counts.
    play(first, {{Op::Sent, 4}, {Op::Ack, 4}, {Op::Error}});
    // The state does not stand alone: unit and rules are handed over beside it, and the new tally
    // has to go on from all three as if it had never stopped.
    Tally resumed(first.unit(), first.rules(), first.state());
    // play starts its clock anew, so this send is at 1,000 µs, inside the minute that the state
    // already holds. The sends rise from 4 to 5 and the points stay at one.
    play(resumed, {{Op::Sent}});
    EXPECT_EQ(resumed.counters().sent, 5);
    EXPECT_TRUE(resumed.failed());
    EXPECT_EQ(resumed.firstFailure()->kind, FailureKind::ErrorReply);
    EXPECT_EQ(resumed.ackLatency().count(), 4);
    EXPECT_EQ(resumed.minutes().size(), 1u);
    EXPECT_EQ(resumed.minutes()[0].maxUs, 3000);
    EXPECT_EQ(resumed.unit().id, "0203");
}

TEST(VerdictRules, DescribeNamesEveryRuleThatIsOn) {
    VerdictRules rules = lenient();
    // These two causes cannot be switched off, so the text names them even when every optional
    // rule is off. Once a rule is on, "only" gives way to "always" at the end of the list.
    EXPECT_EQ(rules.describe(), "fail only at no acknowledge at all or no identity answer");
    rules.failOnFirstError = true;
    rules.maxTimeoutsPerThousand = 5;
    EXPECT_EQ(rules.describe(),
              "fail at the first error; at more than 5 time-outs per 1,000 commands; always at no "
              "acknowledge at all or no identity answer");
    // Rules made without any change have the garbage rule on; only lenient() turns it off for the
    // tests above.
    EXPECT_NE(VerdictRules{}.describe().find("at garbage"), std::string::npos);
}

TEST(LatencyStats, EmptyStatsReadZero) {
    LatencyStats stats;
    EXPECT_EQ(stats.count(), 0);
    // A percentile of nothing reads 0, the same as a real latency of 0 µs, so a caller has to look
    // at count() to tell the two apart.
    EXPECT_EQ(stats.percentileUs(0.5), 0);
    EXPECT_EQ(stats.maxUs(), 0);
}

TEST(LatencyStats, SmallValuesAreExact) {
    LatencyStats stats;
    // Added out of order, so the answers cannot come from the order of arrival. The median is the
    // third of five values, and 0.0 and 1.0 give the two ends.
    for (int us : {5, 1, 3, 2, 4})
        stats.add(us);
    EXPECT_EQ(stats.minUs(), 1);
    EXPECT_EQ(stats.maxUs(), 5);
    EXPECT_EQ(stats.percentileUs(0.5), 3);
    EXPECT_EQ(stats.percentileUs(1.0), 5);
    EXPECT_EQ(stats.percentileUs(0.0), 1);
}

// Against the exact percentiles of a sorted sample spread over five decades.
TEST(LatencyStats, PercentilesWithinTwoPercentOfTheExactValue) {
    // The seed is fixed, but how the distribution turns random numbers into values is left to the
    // standard library. That is why the results are held against this very sample, sorted, and not
    // against numbers written down here. Its median lies near 5,000 µs.
    std::mt19937_64 random(7);
    std::lognormal_distribution<double> spread(std::log(5000.0), 1.5);
    LatencyStats stats;
    std::vector<std::int64_t> sample;
    for (int i = 0; i < 100'000; ++i) {
        const auto us = static_cast<std::int64_t>(spread(random));
        sample.push_back(us);
        stats.add(us);
    }
    std::sort(sample.begin(), sample.end());
    for (double p : {0.01, 0.25, 0.5, 0.9, 0.99, 0.999}) {
        // Takes the smallest value that has at least the share p of the sample at or below it. For
        // p = 0.25 of 100,000 that is the 25,000th value, at index 24,999.
        const std::int64_t exact =
            sample[static_cast<std::size_t>(std::ceil(p * sample.size())) - 1];
        // Under 50 µs, two percent is less than 1 µs, finer than whole microseconds can show, so
        // the margin does not go below 1.
        EXPECT_NEAR(stats.percentileUs(p), exact, std::max<double>(1.0, exact * 0.02)) << "p" << p;
    }
    EXPECT_EQ(stats.minUs(), sample.front());
    EXPECT_EQ(stats.maxUs(), sample.back());
}

TEST(LatencyStats, HugeAndNegativeValuesLandInTheEndBuckets) {
    LatencyStats stats;
    // A latency below zero is counted as 0 and not refused, which is why the minimum reads 0 and
    // not -5.
    stats.add(-5);
    // About 35 years in microseconds. The 1 has to be 64 bits wide, as shifting a plain int by 50
    // is undefined. The value shares the last bucket with all longer ones, yet the percentile at
    // 1.0 gives it back exactly.
    stats.add(std::int64_t{1} << 50);
    EXPECT_EQ(stats.minUs(), 0);
    EXPECT_EQ(stats.percentileUs(1.0), std::int64_t{1} << 50);
    EXPECT_EQ(LatencyStats::bucketOf(std::int64_t{1} << 50), LatencyStats::kBucketCount - 1);
}

TEST(LatencyStats, EncodesAndDecodesToTheSameBuckets) {
    LatencyStats stats;
    for (int us : {12, 900, 901, 45'000, 3'000'000})
        stats.add(us);
    const LatencyStats back = LatencyStats::decode(stats.encode());
    // Encoding the copy again compares all buckets at once. The median and the count are checked
    // besides, as they are worked out from the decoded figures.
    EXPECT_EQ(back.encode(), stats.encode());
    EXPECT_EQ(back.percentileUs(0.5), stats.percentileUs(0.5));
    EXPECT_EQ(back.count(), 5);
}

TEST(LatencyStats, UnreadableTextDecodesToEmptyStats) {
    // One bad part spoils the whole text: whatever was read before it is dropped, so the count is
    // 0 and not that of the readable part.
    for (const char *text : {"", "x", "2 1 5 3:1", "1 1 5 3:1 junk", "1 1 5 99999:1", "1 9 5 3:1"})
        EXPECT_EQ(LatencyStats::decode(text).count(), 0) << text;
}

}  // namespace
