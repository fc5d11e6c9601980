// The station's frame exchange on an in-process line: which replies end a frame's wait,
// and what an inquiry comes to (answer, error named, no answer).
#include <gtest/gtest.h>

#include <QTimer>

#include <QCoreApplication>
#include <QEventLoop>
#include "cli_process.h"

#include "station/inquiry_run.h"
#include "visca/inquiries.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A line whose peer answers every frame with the given messages, each after the last.
class ScriptedLine : public ::testing::Test {
protected:
    // Tests fill replies_ after this has run, which works because the callback reads it at each
    // write.
    void SetUp() override {
        clitest::ensureApplication();
        peer_ = std::make_shared<platform::InProcessLine>();
        // All replies are delivered from within the host's write, before it returns, and the whole
        // list is sent again for each frame.
        peer_->onHostWrite = [this](const std::uint8_t *data, size_t count) {
            written_.emplace_back(data, data + count);
            for (const Bytes &reply : replies_)
                peer_->deliverToHost(reply.data(), reply.size());
        };
        line_ = std::make_unique<station::LineSession>(platform::makeInProcessTransport(peer_));
        std::string error;
        ASSERT_TRUE(line_->open({}, error)) << error;
    }

    std::shared_ptr<platform::InProcessLine> peer_;
    std::unique_ptr<station::LineSession> line_;
    std::vector<Bytes> replies_;
    std::vector<Bytes> written_;
};

// The lookup's result is dereferenced unchecked, so the name has to be in the inquiry table.
// Returning a reference lets callers keep the row's address in a list.
const visca::InquiryRow &row(const char *name) {
    return *visca::findInquiryByName(name);
}

TEST_F(ScriptedLine, InquiryFrameCarriesTheCodeAndZeroIndexBytes) {
    // Camera 3 gives the address byte 0x80 + 3 = 0x83; then come 0x09, the inquiry's code and the
    // closing 0xFF. The second inquiry has four zero bytes between its code and the end.
    EXPECT_EQ(station::inquiryFrame(row("power"), 3), (Bytes{0x83, 0x09, 0x04, 0x00, 0xFF}));
    EXPECT_EQ(station::inquiryFrame(row("chip-register"), 1),
              (Bytes{0x81, 0x09, 0x99, 0xAB, 0x00, 0x00, 0x00, 0x00, 0xFF}));
}

TEST_F(ScriptedLine, AnswerOfTheAddressedCameraEndsAnInquiryWithItsMeaning) {
    // Camera 2's answer (0xA0) comes first and has to be passed over. The two carry different
    // values, 02 and 03, so the meaning "standby" shows that camera 1's (0x90) was taken.
    replies_ = {{0xA0, 0x50, 0x02, 0xFF}, {0x90, 0x50, 0x03, 0xFF}};
    const auto result = station::askInquiry(*line_, 1, row("power"), 5000);
    EXPECT_EQ(result.outcome, station::Outcome::Answered);
    EXPECT_EQ(result.reply, (Bytes{0x90, 0x50, 0x03, 0xFF}));
    EXPECT_EQ(result.answer, (Bytes{0x03}));
    EXPECT_EQ(result.meaning, "standby");
    EXPECT_EQ(written_, (std::vector<Bytes>{{0x81, 0x09, 0x04, 0x00, 0xFF}}));
}

TEST_F(ScriptedLine, ErrorReplyEndsAnInquiryWithTheErrorNamed) {
    replies_ = {{0x90, 0x60, 0x02, 0xFF}};
    const auto result = station::askInquiry(*line_, 1, row("mute"), 5000);
    EXPECT_EQ(result.outcome, station::Outcome::Failed);
    EXPECT_EQ(result.meaning, visca::errorName(0x02));
}

TEST_F(ScriptedLine, OtherCamerasRepliesLeaveTheInquiryUnanswered) {
    replies_ = {{0xA0, 0x50, 0x02, 0xFF}};
    // Nothing from camera 1 ever comes, so the wait runs out in full; a short 30 keeps that from
    // slowing the test.
    const auto result = station::askInquiry(*line_, 1, row("power"), 30);
    EXPECT_EQ(result.outcome, station::Outcome::NoReply);
    EXPECT_EQ(result.meaning, "no answer");
    EXPECT_TRUE(result.reply.empty());
}

TEST_F(ScriptedLine, CommandWaitsPastItsAcknowledgeForTheCompletion) {
    // 0x41 acknowledges on socket 1 and 0x51 completes on it. The first must not end the exchange,
    // and the listener has to hear both in that order.
    replies_ = {{0x90, 0x41, 0xFF}, {0x90, 0x51, 0xFF}};
    std::vector<Bytes> heard;
    const Bytes frame{0x81, 0x01, 0x04, 0x00, 0x02, 0xFF};
    const auto done =
        line_->exchange(frame, 5000, [&](const station::Heard &h) { heard.push_back(h.bytes); });
    EXPECT_EQ(done.outcome, station::Outcome::Completed);
    EXPECT_EQ(heard, replies_);
}

TEST_F(ScriptedLine, StopEndsTheWaitAndEveryLaterOne) {
    // No replies are set, so the first inquiry can end only by this stop or after its very long
    // wait. The timer has to fire while askInquiries is waiting, so that wait must keep the event
    // loop running.
    QTimer::singleShot(20, [this] { line_->stop(); });
    const std::vector<const visca::InquiryRow *> rows{&row("power"), &row("mute")};
    const auto results = station::askInquiries(*line_, 1, rows, 600000, {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, station::Outcome::Stopped);
}

}  // namespace

namespace {

// A line that answers each frame later, from the event loop, as the window's link does.
class LaterLine final : public station::Asker {
public:
    void ask(std::span<const std::uint8_t> frame, int,
             station::PendingExchange::Done done) override {
        asked.emplace_back(frame.begin(), frame.end());
        // The answer comes after ask() has returned, so the frame is copied above and the callback
        // is moved into the timer's. The line must outlive the timer, which uses `this`.
        QTimer::singleShot(0, [this, done = std::move(done)] {
            station::Exchanged answer;
            // The count is read when the timer fires; it is the number of the frame being answered
            // as long as no further one was asked meanwhile.
            answer.outcome =
                asked.size() == stopAt ? station::Outcome::Stopped : station::Outcome::Answered;
            answer.answer = {0x02};
            answer.reply = {0x90, 0x50, 0x02, 0xFF};
            done(answer);
        });
    }
    std::vector<Bytes> asked;
    std::size_t stopAt = 0;  // the ask (1..) answered as stopped; 0: none
};

TEST(InquirySequence, LineAnsweringLaterGetsEachInquiryInTurnUntilTheEnd) {
    clitest::ensureApplication();
    LaterLine line;
    station::InquirySequence run(line, 2, {&row("power"), &row("mute")}, 1000);
    std::vector<std::string> heard;
    bool finished = false;
    run.onResult = [&](const station::InquiryResult &r) { heard.push_back(r.row->shortName); };
    run.onFinished = [&] { finished = true; };
    run.start();
    EXPECT_TRUE(run.running());
    EXPECT_EQ(line.asked.size(), 1u) << "the next is asked only when the last has ended";
    // The loop gives up after 100 turns, so a run that never finishes is reported by the ASSERT
    // below instead of looping without end.
    for (int i = 0; i < 100 && !finished; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(heard, (std::vector<std::string>{"power", "mute"}));
    EXPECT_EQ(line.asked,
              (std::vector<Bytes>{{0x82, 0x09, 0x04, 0x00, 0xFF}, {0x82, 0x09, 0x04, 0x75, 0xFF}}));
    EXPECT_EQ(run.results()[0].meaning, "on");
}

TEST(InquirySequence, StoppedInquiryEndsTheRunWithNothingMoreAsked) {
    clitest::ensureApplication();
    LaterLine line;
    line.stopAt = 1;
    station::InquirySequence run(line, 1, {&row("power"), &row("mute")}, 1000);
    bool finished = false;
    run.onFinished = [&] { finished = true; };
    run.start();
    for (int i = 0; i < 100 && !finished; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(finished);
    EXPECT_EQ(line.asked.size(), 1u);
    // The stopped inquiry still leaves a result of its own, so one is expected here, not none.
    ASSERT_EQ(run.results().size(), 1u);
    EXPECT_EQ(run.results()[0].outcome, station::Outcome::Stopped);
}

}  // namespace
