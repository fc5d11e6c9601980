// The sequence numbers of a VISCA-over-IP link: replies matched by number, a lost message
// sent once more and then given up, repeats told apart, replies the camera numbers itself
// taken in order, and the message refused for an abnormal number given to send again.
#include <gtest/gtest.h>

#include <vector>

#include "tests/visca/visca_test_util.h"
#include "visca/ip_sequence.h"

namespace visca::test {
namespace {

using ip::Verdict;

constexpr int kTimeoutMs = 300;

class SequenceBookTest : public ::testing::Test {
protected:
    std::uint32_t send(std::int64_t nowMs, const char *message = "81 09 04 00 FF") {
        const std::uint32_t n = book.take();
        ip::Datagram d;
        EXPECT_TRUE(ip::encode(ip::typeForMessage(bytesOf(message)), n, bytesOf(message), d));
        book.sent(n, d, nowMs);
        return n;
    }
    Verdict reply(std::uint32_t n, const char *payload) {
        return book.replied(n, bytesOf(payload));
    }

    ip::SequenceBook book;
};

TEST_F(SequenceBookTest, NumbersFromZeroAfterAReset) {
    EXPECT_EQ(send(0), 0u);
    EXPECT_EQ(send(0), 1u);
    book.reset();
    EXPECT_EQ(book.waiting(), 0u);
    EXPECT_EQ(send(0), 0u);
}

TEST_F(SequenceBookTest, MatchesAcknowledgeAndCompletionToTheirCommand) {
    const std::uint32_t n = send(0, "81 01 04 00 02 FF");
    EXPECT_EQ(book.waiting(), 1u);
    EXPECT_EQ(reply(n, "90 41 FF"), Verdict::First);
    EXPECT_EQ(book.waiting(), 0u);
    EXPECT_EQ(reply(n, "90 51 FF"), Verdict::Later);
}

TEST_F(SequenceBookTest, TellsTheSameReplyTwiceAsRepeated) {
    const std::uint32_t n = send(0);
    EXPECT_EQ(reply(n, "90 50 02 FF"), Verdict::First);
    EXPECT_EQ(reply(n, "90 50 02 FF"), Verdict::Repeated);
}

// A number never sent: the camera numbers its replies itself, and from then on each reply
// answers the oldest message still waiting, whatever its number.
TEST_F(SequenceBookTest, ANumberNeverSentIsTheCamerasOwnAndAnswersTheOldestMessageWaiting) {
    send(0);
    send(0);
    EXPECT_FALSE(book.ownNumbers());
    EXPECT_EQ(reply(5, "90 41 FF"), Verdict::First);
    EXPECT_TRUE(book.ownNumbers());
    EXPECT_EQ(book.waiting(), 1u);
    EXPECT_EQ(reply(6, "90 51 FF"), Verdict::Later);  // a completion answers no new message
    EXPECT_EQ(book.waiting(), 1u);
    EXPECT_EQ(reply(0, "90 50 02 FF"), Verdict::First);  // a number sent means nothing now
    EXPECT_EQ(book.waiting(), 0u);
    EXPECT_EQ(reply(7, "90 41 FF"), Verdict::Later);
}

// With numbers of its own, the same number and payload again are a repeat only while nothing
// was sent since: a camera that gives every reply the same number is still heard.
TEST_F(SequenceBookTest, AnOwnNumberRepeatsOnlyWithNothingSentSince) {
    send(0);
    EXPECT_EQ(reply(9, "90 41 FF"), Verdict::First);
    EXPECT_EQ(reply(9, "90 41 FF"), Verdict::Repeated);
    send(0);
    EXPECT_EQ(reply(9, "90 41 FF"), Verdict::First);
    EXPECT_EQ(reply(9, "90 42 FF"), Verdict::Later);
}

// 0F 01 names the message refused; sent again after a reset, it is not named a second time.
TEST_F(SequenceBookTest, TheMessageRefusedForItsNumberIsGivenOnceToSendAgain) {
    send(0);
    const std::uint32_t refused = send(0, "81 01 04 07 02 FF");
    const auto message = book.refusedMessage(refused);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->size, 8u + 6u);
    book.restartNumbers();
    EXPECT_EQ(book.waiting(), 0u);
    const std::uint32_t again = book.take();
    EXPECT_EQ(again, 0u);
    book.sent(again, *message, 0, true);
    EXPECT_FALSE(book.refusedMessage(again).has_value());
}

TEST_F(SequenceBookTest, TellsAFirstReplyAfterALaterMessagesReplyAsOutOfOrder) {
    const std::uint32_t a = send(0);
    const std::uint32_t b = send(1);
    EXPECT_EQ(reply(b, "90 50 02 FF"), Verdict::First);
    EXPECT_EQ(reply(a, "90 50 03 FF"), Verdict::OutOfOrder);
}

// A number past the book's memory is no longer known: the reply is taken in order.
TEST_F(SequenceBookTest, ForgetsNumbersPastItsMemory) {
    const std::uint32_t first = send(0);
    for (std::size_t i = 0; i < ip::SequenceBook::kRemembered; ++i)
        send(0);
    EXPECT_EQ(book.waiting(), ip::SequenceBook::kRemembered);
    EXPECT_EQ(reply(first, "90 41 FF"), Verdict::First);
    EXPECT_TRUE(book.ownNumbers());
    EXPECT_EQ(book.waiting(), ip::SequenceBook::kRemembered - 1);
}

TEST_F(SequenceBookTest, SendsALostMessageOnceMoreThenTimesItOut) {
    const std::uint32_t n = send(100);
    std::vector<ip::Due> due;
    book.due(100 + kTimeoutMs - 1, kTimeoutMs, due);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(book.nextDeadline(kTimeoutMs), 100 + kTimeoutMs);

    book.due(100 + kTimeoutMs, kTimeoutMs, due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].sequence, n);
    EXPECT_TRUE(due[0].resend);
    ASSERT_NE(due[0].datagram, nullptr);
    EXPECT_EQ(due[0].datagram->size, 8u + 5u);
    EXPECT_EQ(book.nextDeadline(kTimeoutMs), 100 + 2 * kTimeoutMs);

    due.clear();
    book.due(100 + 2 * kTimeoutMs, kTimeoutMs, due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_FALSE(due[0].resend);
    EXPECT_EQ(book.waiting(), 0u);
    EXPECT_FALSE(book.nextDeadline(kTimeoutMs).has_value());

    due.clear();
    book.due(100 + 10 * kTimeoutMs, kTimeoutMs, due);
    EXPECT_TRUE(due.empty());
}

TEST_F(SequenceBookTest, AnAnsweredMessageIsNeverDue) {
    const std::uint32_t n = send(0);
    reply(n, "90 41 FF");
    std::vector<ip::Due> due;
    book.due(10 * kTimeoutMs, kTimeoutMs, due);
    EXPECT_TRUE(due.empty());
}

}  // namespace
}  // namespace visca::test
