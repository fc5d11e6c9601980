// Outside bytes the decoder must read calmly: answers to nothing asked, another camera's
// answers, FF storms and messages longer than 16 bytes all decode to a clear fallback, and
// nothing grows. (Truncated answers and answers out of shape are rows of inquiries_test.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/visca/visca_test_util.h"
#include "visca/framer.h"

namespace visca::test {
namespace {

// With no question waiting, the decoder can't tell what the value 02 means, so it shows the raw
// data byte and marks the result as not known.
TEST(DecoderBadInput, AnAnswerToNothingAskedSaysSo) {
    Decoder decoder;
    const Decoded d = decodeText(decoder, Direction::FromCamera, "90 50 02 FF");
    EXPECT_EQ(d.text, "answer to nothing asked: 02");
    EXPECT_FALSE(d.known);
    // The camera still comes from the header, even when the answer has no question: 90 gives
    // camera 1, and A0 in the next test gives camera 2.
    EXPECT_EQ(d.camera, 1);
}

// Questions wait per camera. The stray answer comes first on purpose: if it used up the question
// of camera 1, the real answer after it could no longer be named.
TEST(DecoderBadInput, AnotherCamerasAnswerDoesNotTakeTheQuestionOfThisOne) {
    Decoder decoder;
    // The result is ignored; the call is made for its effect, which is that the decoder remembers
    // the inquiry.
    decodeText(decoder, Direction::ToCamera, "81 09 04 00 FF");
    const Decoded other = decodeText(decoder, Direction::FromCamera, "A0 50 02 FF");
    EXPECT_EQ(other.text, "answer to nothing asked: 02");
    EXPECT_EQ(other.camera, 2);
    const Decoded own = decodeText(decoder, Direction::FromCamera, "90 50 02 FF");
    EXPECT_EQ(own.text, "Power: on");
}

// The last argument is the link. Both answers carry the same camera header, so only the link can
// keep them apart, and again the wrong one comes first.
TEST(DecoderBadInput, AnotherLinksAnswerDoesNotTakeTheQuestionOfThisOne) {
    Decoder decoder;
    decodeText(decoder, Direction::ToCamera, "81 09 04 00 FF", 1);
    EXPECT_EQ(decodeText(decoder, Direction::FromCamera, "90 50 02 FF", 2).text,
              "answer to nothing asked: 02");
    EXPECT_EQ(decodeText(decoder, Direction::FromCamera, "90 50 02 FF", 1).text, "Power: on");
}

// An error closes the inquiry it replies to. If the question stayed waiting, the next answer would
// be matched to it and every later one would be one step behind.
TEST(DecoderBadInput, AnErrorInsteadOfAnAnswerTakesTheQuestion) {
    Decoder decoder;
    decodeText(decoder, Direction::ToCamera, "81 09 04 00 FF");
    const Decoded d = decodeText(decoder, Direction::FromCamera, "90 60 02 FF");
    EXPECT_EQ(d.text, "Error: syntax, to Power inquiry");
    EXPECT_EQ(decoder.pending().waiting(0, 1), 0u);
}

// A clear sent to one camera drops that camera's questions only, and a broadcast with header 88
// reaches the others too.
TEST(DecoderBadInput, AnInterfaceClearForgetsTheQuestions) {
    Decoder decoder;
    decodeText(decoder, Direction::ToCamera, "81 09 04 00 FF");
    decodeText(decoder, Direction::ToCamera, "82 09 04 00 FF");
    decodeText(decoder, Direction::ToCamera, "81 01 00 01 FF");
    EXPECT_EQ(decoder.pending().waiting(0, 1), 0u);
    // Camera 2 was not addressed by the 81 frame, so its question must still wait.
    EXPECT_EQ(decoder.pending().waiting(0, 2), 1u);
    decodeText(decoder, Direction::ToCamera, "88 01 00 01 FF");
    EXPECT_EQ(decoder.pending().waiting(0, 2), 0u);
}

// The number of waiting questions per camera is bounded, so unanswered inquiries can't grow
// memory. All hundred are alike, so this fixes how many are kept, not which.
TEST(DecoderBadInput, AnswersBeyondTheBoundAreNotMistakenForOld) {
    Decoder decoder;
    for (int i = 0; i < 100; ++i)
        decodeText(decoder, Direction::ToCamera, "81 09 04 47 FF");
    EXPECT_EQ(decoder.pending().waiting(0, 1), PendingInquiries::kPerCamera);
    for (std::size_t i = 0; i < PendingInquiries::kPerCamera; ++i)
        EXPECT_TRUE(decodeText(decoder, Direction::FromCamera, "90 50 00 00 00 00 FF").known);
    // One answer more than the bound finds no question left and must not be read as a zoom
    // position.
    EXPECT_FALSE(decodeText(decoder, Direction::FromCamera, "90 50 00 00 00 00 FF").known);
}

// Goes through the framer, since that is what hands on a long message with its true length. The
// text gives all 18 bytes as the length but shows only the first 15.
TEST(DecoderBadInput, MessagesLongerThanSixteenBytesSayHowLong) {
    Framer framer;
    Decoder decoder;
    std::vector<std::string> texts;
    Decoded d;
    const auto bytes = bytesOf("90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F FF");
    framer.feed(bytes, [&](const Message &m) {
        decoder.decode(0, Direction::FromCamera, m, d);
        texts.push_back(d.text);
    });
    // Has to stop the test on failure, because the next check reads the first element.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "reply too long (18 bytes): 90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D ...");
    EXPECT_FALSE(d.known);
}

// Covers a lone FF, headers without an end, a first byte below 80, no bytes at all, and a header
// with an empty body.
TEST(DecoderBadInput, BytesThatAreNoMessageDecodeToAFallback) {
    Decoder decoder;
    for (const char *text : {"FF", "90", "90 41", "01 41 FF", "", "90 FF"}) {
        const Decoded d = decodeText(decoder, Direction::FromCamera, text);
        EXPECT_FALSE(d.known) << text;
        // Even empty input must give some text, so that a log line is not blank.
        EXPECT_FALSE(d.text.empty()) << text;
    }
}

// Hands raw bytes straight to the decoder, past the framer that would have thrown them away. Only
// 16 of the 300 are printed, so the text stays short however long the input is.
TEST(DecoderBadInput, ALongRunOfBytesShowsOnlyItsStart) {
    Decoder decoder;
    Decoded d;
    const std::vector<std::uint8_t> storm(300, 0xFF);
    decoder.decode(0, Direction::FromCamera, storm, d);
    EXPECT_EQ(d.text, "not a message: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ...");
    EXPECT_FALSE(d.known);
}

TEST(DecoderBadInput, AnFFStormFramesToNothingAndDecodesNothingWrong) {
    Framer framer;
    Decoder decoder;
    const std::vector<std::uint8_t> storm(4096, 0xFF);
    int messages = 0;
    framer.feed(storm, [&](const Message &) { ++messages; });
    EXPECT_EQ(messages, 0);
    // Bytes thrown away are still counted, one for one, so a storm shows up in the counts though
    // it gives no message.
    EXPECT_EQ(framer.counts().droppedBytes, storm.size());
    EXPECT_EQ(decoder.pending().links(), 0u);
}

}  // namespace
}  // namespace visca::test
