// The watch of the tests that send without waiting, fed records as the feed gives them: the
// replies go to the commands they answer, in order and by socket, and each command gets one
// outcome.
#include "burnin/queued_watch.h"

#include <gtest/gtest.h>

#include "tests/support/app_fixture.h"

namespace {

using results::Counters;
using support::Bytes;
using support::hex;

// In microseconds, the scale of every time given to the watch here: a command sent at 0 is still
// in time at 5'000 and overdue at 1'500'000.
constexpr std::int64_t kBudgetUs = 1'000'000;
constexpr int kCamera = 2;  // the run's one camera: replies come with header A0

class QueuedWatchTest : public ::testing::Test {
protected:
    QueuedWatchTest() : tallies_{results::Tally({"/dev/ttyS0", kCamera, "", ""}, rules())} {}

    static results::VerdictRules rules() {
        results::VerdictRules r;
        r.maxTimeoutsPerThousand = -1;  // counted, never failing: the counts are the point
        r.failOnFirstError = false;
        return r;
    }
    void send(std::int64_t atUs) {
        const Bytes frame = hex("82 01 04 08 02 FF");
        watch_.sent(kCamera, frame, atUs);
    }
    // A reply from camera `from` as the feed records it.
    void reply(const std::string &bytes, std::int64_t atUs, int from = kCamera) {
        // Parsed into a member, not a local, so the bytes outlive this call and stay in place
        // until the next reply replaces them.
        kept_ = hex(bytes);
        feed::Record r;
        r.direction = visca::Direction::FromCamera;
        r.camera = from;
        r.bytes = kept_;
        // The second byte carries both parts: its low half is the socket, its high half the kind.
        // 41 is an acknowledge on socket 1, 52 a completion on socket 2, 60 an error on socket 0.
        // A single byte has neither and becomes socket 0, Other.
        r.socket = kept_.size() > 1 ? kept_[1] & 0x0F : 0;
        switch (kept_.size() > 1 ? kept_[1] & 0xF0 : 0) {
            case 0x40:
                r.kind = feed::Kind::Acknowledge;
                break;
            case 0x50:
                r.kind = feed::Kind::Completion;
                break;
            case 0x60:
                r.kind = feed::Kind::Error;
                break;
            default:
                r.kind = feed::Kind::Other;
        }
        watch_.received(r, 0, atUs);
    }
    const results::Tally &tally() const { return tallies_[0]; }
    const Counters &counts() const { return tallies_[0].counters(); }

    // Declared before the watch, which is constructed from it: members are initialised in this
    // order.
    std::vector<results::Tally> tallies_;
    burnin::QueuedWatch watch_{tallies_, kBudgetUs};
    Bytes kept_;
};

TEST_F(QueuedWatchTest, BackToBackCommandsTakeTheirAcknowledgesInOrderAndCompletionsBySocket) {
    send(0);
    send(100);
    reply("A0 41 FF", 5'000);
    reply("A0 42 FF", 5'200);
    // Paired by socket, this belongs to the command sent at 100, giving 30'100 - 100 = 30'000;
    // pairing by order would give 30'100. The acknowledges take 5'000 - 0 and 5'200 - 100.
    reply("A0 52 FF", 30'100);  // the second finishes first
    reply("A0 51 FF", 60'000);
    watch_.finish(70'000);
    EXPECT_EQ(counts().sent, 2);
    EXPECT_EQ(counts().ackInTime, 2);
    EXPECT_EQ(counts().completed, 2);
    EXPECT_EQ(tally().ackLatency().minUs(), 5'000);
    EXPECT_EQ(tally().ackLatency().maxUs(), 5'100);
    EXPECT_EQ(tally().completionLatency().minUs(), 30'000);
    EXPECT_EQ(tally().completionLatency().maxUs(), 60'000);
}

TEST_F(QueuedWatchTest, BufferFullGoesToTheCommandThatFoundBothSocketsBusy) {
    send(0);
    send(10);
    send(20);
    reply("A0 41 FF", 5'000);
    reply("A0 42 FF", 5'010);
    // The error names socket 0, so only order can place it: the first two commands already have
    // their acknowledges, which leaves the third.
    reply("A0 60 03 FF", 5'020);
    // Well inside the budget; the two acknowledged commands have no completion yet and still count
    // no time-out.
    watch_.finish(10'000);
    EXPECT_EQ(counts().ackInTime, 2);
    EXPECT_EQ(counts().errorsByCode, (std::map<int, std::int64_t>{{0x03, 1}}));
    EXPECT_EQ(counts().timeouts, 0);
    ASSERT_EQ(tally().failures().size(), 1u);
    EXPECT_EQ(tally().failures()[0].record, "sent 82 01 04 08 02 FF; got A0 60 03 FF (buffer full)")
        << tally().failures()[0].record;
}

TEST_F(QueuedWatchTest, AnAcknowledgePastTheBudgetIsTakenByTheCommandItAnswers) {
    send(0);
    watch_.expire(1'500'000);
    EXPECT_EQ(counts().timeouts, 1) << "judged when its budget ran out";
    send(1'550'000);
    // Were this credited to the second command, its latency would read 1'600'000 - 1'550'000 =
    // 50'000. Its own acknowledge gives 1'560'000 - 1'550'000 = 10'000.
    reply("A0 41 FF", 1'600'000);  // the first command's, late
    reply("A0 42 FF", 1'555'000 + 5'000);
    watch_.finish(1'700'000);
    EXPECT_EQ(counts().sent, 2);
    EXPECT_EQ(counts().timeouts, 1);
    EXPECT_EQ(counts().ackInTime, 1);
    EXPECT_EQ(tally().ackLatency().maxUs(), 10'000) << "the second command's own acknowledge";
}

TEST_F(QueuedWatchTest, EachCommandHasOneOutcome) {
    // clang-format off
    struct Case { const char *name; std::vector<std::string> replies; int from;
                  // A pointer to member lets each row name the one counter that must reach 1.
                  std::int64_t Counters::*counter; };
    const Case cases[] = {
        {"nothing",                 {},                                 kCamera, &Counters::timeouts},
        {"completion without ack",  {"A0 51 FF"},                       kCamera, &Counters::missingAck},
        {"another camera's header", {"B0 41 FF"},                       3,       &Counters::wrongAddress},
        {"stray bytes around it",   {"13 C7 A0 41 FF"},                 0,       &Counters::garbage},
        {"acknowledged",            {"A0 41 FF", "A0 51 FF"},           kCamera, &Counters::ackInTime},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tally and watch, so no count or pending command carries over from
        // the case before.
        std::vector<results::Tally> tallies{
            results::Tally({"/dev/ttyS0", kCamera, "", ""}, rules())};
        burnin::QueuedWatch watch(tallies, kBudgetUs);
        watch.sent(kCamera, hex("82 01 04 08 02 FF"), 0);
        std::int64_t at = 1'000;
        for (const std::string &text : c.replies) {
            const Bytes bytes = hex(text);
            feed::Record r;
            r.direction = visca::Direction::FromCamera;
            r.camera = c.from;
            r.bytes = bytes;
            // The row with stray bytes is told by its first byte, 13, and passed as Other even
            // though an acknowledge follows in the same record.
            r.kind = bytes[0] == 0x13            ? feed::Kind::Other
                     : (bytes[1] & 0xF0) == 0x40 ? feed::Kind::Acknowledge
                                                 : feed::Kind::Completion;
            r.socket = bytes[1] & 0x0F;
            watch.received(r, 0, at += 1'000);
        }
        // Past the budget of the command sent at 0, so the row without replies ends as a time-out.
        watch.finish(2'000'000);
        const Counters &k = tallies[0].counters();
        EXPECT_EQ(k.*c.counter, 1);
        std::int64_t errors = 0;
        for (const auto &[code, count] : k.errorsByCode)
            errors += count;
        // The completed counter stays out of the sum because it comes on top of an acknowledge:
        // the last row would otherwise add up to 2.
        EXPECT_EQ(k.ackInTime + k.timeouts + k.missingAck + k.wrongAddress + k.garbage + errors, 1);
    }
}

TEST_F(QueuedWatchTest, EachStepCountsTheWritesOfItsValue) {
    watch_.setStep(0x100);
    send(0);
    send(10);
    reply("A0 41 FF", 4'000);
    reply("A0 42 FF", 6'000);
    watch_.setStep(0x3FF);
    send(20);
    // Later than 20 plus the budget, so the third command, never answered, becomes the one failure
    // of the second step.
    watch_.finish(3'000'000);
    const std::vector<results::StepResult> steps = watch_.steps();
    ASSERT_EQ(steps.size(), 2u);
    // The latencies are 4'000 - 0 and 6'000 - 10 = 5'990. With two values the median is the lower
    // one, 4'000, not their mean.
    EXPECT_EQ(steps[0], (results::StepResult{0, 0x100, 2, 2, 0, 0, 4'000, 5'990}))
        << steps[0].ackMedianUs << " " << steps[0].ackMaxUs;
    EXPECT_EQ(steps[1].value, 0x3FF);
    EXPECT_EQ(steps[1].sent, 1);
    EXPECT_EQ(steps[1].failures, 1);
    EXPECT_EQ(counts().sent, 3);
}

}  // namespace
