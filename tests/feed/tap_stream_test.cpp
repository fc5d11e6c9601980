// Reads in any split, answers read by what was asked, bad input, short writes, links kept
// apart, time stamps and the line events the message log shows.
#include <gtest/gtest.h>

#include <vector>

#include "tests/feed/tap_recorder.h"

namespace feedtest {
namespace {

using feed::Kind;

// One record as the test wants it. A socket of 0 stands for a reply that names none, as in 90 50,
// while 90 41 and 90 51 name socket 1.
struct Expected {
    Kind kind;
    int camera;
    int socket;
    const char *bytes;
    const char *decoded;
};

// One way to cut the same replies into reads. The name becomes part of the gtest name, so it must
// be unique and hold only characters gtest accepts there.
struct SplitCase {
    const char *name;
    std::vector<const char *> reads;  // as the reads take the bytes off the line
};

// Camera 1 is asked for its power and zoom position; camera 2 for its power. The replies,
// with noise between them, arrive split in every way a line can split them.
const std::vector<Expected> kAnswers = {
    {Kind::Acknowledge, 1, 1, "90 41 FF", "Acknowledge, socket 1"},
    {Kind::Answer, 1, 0, "90 50 02 FF", "Power: on"},
    {Kind::Answer, 2, 0, "A0 50 03 FF", "Power: standby"},
    {Kind::Answer, 1, 0, "90 50 00 00 00 00 FF", "Zoom position: 0x0000 (about ×1.0)"},
    {Kind::Completion, 1, 1, "90 51 FF", "Completion, socket 1"},
};

// clang-format off
const SplitCase kSplits[] = {
    {"OneRead",        {"90 41 FF 90 50 02 FF A0 50 03 FF 90 50 00 00 00 00 FF 90 51 FF"}},
    {"MessagePerRead", {"90 41 FF", "90 50 02 FF", "A0 50 03 FF", "90 50 00 00 00 00 FF", "90 51 FF"}},
    {"AcrossMessages", {"90 41", "FF 90", "50 02 FF A0 50", "03 FF 90 50 00 00", "00 00 FF 90 51 FF"}},
    {"ByteByByte",     {"90", "41", "FF", "90", "50", "02", "FF", "A0", "50", "03", "FF", "90", "50",
                        "00", "00", "00", "00", "FF", "90", "51", "FF"}},
    {"NoiseBetween",   {"11 22 FF FF 90 41 FF 33", "90 50 02 FF FF A0 50 03 FF",
                        "7F 90 50 00 00 00 00 FF 00 90 51 FF"}},
};
// clang-format on

class TapSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TapSplit, GivesTheSameRecordsWhateverTheSplit) {
    // The inquiries go out before the reads because an answer holds only data: 02 reads as "Power:
    // on" only while camera 1's power inquiry waits. Camera 1's two answers must arrive in the
    // order asked, power and then zoom position.
    Recorder r;
    r.sent("81 01 04 07 02 FF");
    r.sent("81 09 04 00 FF");
    r.sent("82 09 04 00 FF");
    r.sent("81 09 04 47 FF");
    // The four writes made records of their own. Clearing them lines up index i of the records
    // with index i of kAnswers.
    r.records.clear();
    for (const char *read : GetParam().reads)
        r.received(read);

    // An assertion that ends the test, since the loop below indexes records by the size of
    // kAnswers.
    ASSERT_EQ(r.records.size(), kAnswers.size());
    for (size_t i = 0; i < kAnswers.size(); ++i) {
        SCOPED_TRACE(i);
        const Kept &k = r.records[i];
        EXPECT_EQ(k.direction, visca::Direction::FromCamera);
        EXPECT_EQ(k.kind, kAnswers[i].kind);
        EXPECT_EQ(k.camera, kAnswers[i].camera);
        EXPECT_EQ(k.socket, kAnswers[i].socket);
        EXPECT_EQ(k.bytes, kAnswers[i].bytes);
        EXPECT_EQ(k.decoded, kAnswers[i].decoded);
    }
    // The events were not cleared after the writes, so this also holds that a write makes no line
    // event. ByteByByte gives 21 reads and so 21 events, though only five messages come of them.
    EXPECT_EQ(r.events.size(), GetParam().reads.size()) << "one line event per read";
}

INSTANTIATE_TEST_SUITE_P(Table, TapSplit, ::testing::ValuesIn(kSplits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Tap, AnAnswerCarriesTheInquiryItAnswers) {
    Recorder r;
    r.sent("81 09 04 00 FF");
    r.received("90 50 02 FF");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].kind, Kind::Inquiry);
    ASSERT_NE(r.records[0].inquiry, nullptr);
    // Compares the pointers, so both records must name the very same inquiry row and not merely
    // equal ones.
    EXPECT_EQ(r.records[1].inquiry, r.records[0].inquiry);
    EXPECT_EQ(r.records[1].decoded, "Power: on");
}

// An FF with no message begun ends nothing, and bytes such as 01 or 7F cannot start a reply. All
// of them are dropped: 7 in the first read and 2 in the second make the 9 counted. Both reads
// still give their line event.
TEST(Tap, NoiseAndFFStormsMakeNoRecordAndAreCounted) {
    Recorder r;
    r.received("FF FF FF FF 01 02 03");
    r.received("FF 7F");
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.tap.counts(1).droppedBytes, 9u);
    EXPECT_EQ(r.tap.counts(1).messages, 0u);
    EXPECT_EQ(r.events.size(), 2u);
}

// A message over the 16 byte limit with what its record shows: the first 15 bytes and then the
// message's last byte. That last byte is FF where the message was ended, but 11 in FrameWithoutFF.
// The text gives the full length and the first 15 bytes.
struct LongCase {
    const char *name;
    visca::Direction direction;
    const char *bytes;
    const char *kept;  // the start the record holds
    const char *decoded;
};

// clang-format off
const LongCase kLongMessages[] = {
    {"Reply", visca::Direction::FromCamera,
     "90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 FF",
     "90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D FF",
     "reply too long (21 bytes): 90 50 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D ..."},
    {"Frame", visca::Direction::ToCamera,
     "81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E FF",
     "81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C FF",
     "message too long (18 bytes): 81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C ..."},
    {"FrameWithoutFF", visca::Direction::ToCamera,
     "81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11",
     "81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C 11",
     "message too long (20 bytes): 81 01 04 01 02 03 04 05 06 07 08 09 0A 0B 0C ..."},
};
// clang-format on

class TapLong : public ::testing::TestWithParam<LongCase> {};

TEST_P(TapLong, AMessageLongerThanSixteenBytesIsShownByItsStart) {
    const LongCase &c = GetParam();
    Recorder r;
    // The direction decides which way into the tap is tested: a write is handed over whole, while
    // a reply is gathered until its FF.
    if (c.direction == visca::Direction::ToCamera) {
        r.sent(c.bytes);
    } else {
        r.received(c.bytes);
    }
    // Exactly one record: the bytes beyond the kept start must not turn up as a second message.
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_TRUE(r.records[0].overlong);
    EXPECT_EQ(r.records[0].kind, Kind::Other);
    EXPECT_EQ(r.records[0].bytes, c.kept);
    EXPECT_EQ(r.records[0].decoded, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(Table, TapLong, ::testing::ValuesIn(kLongMessages),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Tap, AfterALongReplyTheNextIsReadAndTheLongOneCounted) {
    Recorder r;
    // Row 0 has to stay the reply case, as its bytes are fed in here as a read.
    r.received(kLongMessages[0].bytes);
    r.received("90 41 FF");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].decoded, "Acknowledge, socket 1");
    EXPECT_EQ(r.tap.counts(1).overlong, 1u);
}

TEST(Tap, OneWriteOfTwoMessagesIsTwoRecords) {
    Recorder r;
    // The tap splits a write at each FF, here after 6 of the 11 bytes, so a caller may send
    // several messages at once.
    r.sent("81 01 04 07 02 FF 81 09 04 00 FF");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].decoded, "Zoom Tele");
    EXPECT_EQ(r.records[1].decoded, "Power inquiry");
}

TEST(Tap, AShortWriteSaysWhatWentOnTheLineAndAsksNothing) {
    Recorder r;
    const Bytes frame = hex("81 09 04 00 FF");
    // The span holds the bytes that went out and the last argument the length that was meant, here
    // 3 of 5. The tap knows a short write by the difference.
    r.tap.sent(1, std::span(frame).first(3), 0, frame.size());
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].kind, Kind::Other);
    EXPECT_EQ(r.records[0].camera, 1);
    EXPECT_EQ(r.records[0].bytes, "81 09 04");
    EXPECT_EQ(r.records[0].decoded, "cut short: 3 of 5 bytes written: 81 09 04");
    // The cut inquiry never reached the camera whole, so it must not wait for an answer. Were it
    // noted as asked, this reply would read as "Power: on".
    r.received("90 50 02 FF");
    EXPECT_EQ(r.records.back().decoded, "answer to nothing asked: 02");
}

TEST(Tap, AShortWriteAfterAWholeMessageKeepsTheWholeOne) {
    Recorder r;
    const Bytes frames = hex("81 01 04 07 02 FF 81 01 04 07 03 FF");
    // 8 of 12 bytes went out: the first message's 6 and 2 of the second's. The text therefore
    // counts 2 of 6, measured against the cut message and not the whole write.
    r.tap.sent(1, std::span(frames).first(8), 0, frames.size());
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].decoded, "Zoom Tele");
    EXPECT_EQ(r.records[1].decoded, "cut short: 2 of 6 bytes written: 81 01");
}

TEST(Tap, LinksKeepTheirMessagesAndInquiriesApart) {
    Recorder r;
    r.sent("81 09 04 00 FF", 1);
    r.received("90 50", 1);
    // Link 2's reply arrives while link 1 holds a half message. With one shared buffer the bytes
    // would run together as 90 50 90 41 FF, and neither reply would be read.
    r.received("90 41 FF", 2);
    r.received("02 FF", 1);
    r.received("90 50 03 FF", 2);
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records[1].link, 2);
    EXPECT_EQ(r.records[1].decoded, "Acknowledge, socket 1");
    EXPECT_EQ(r.records[2].link, 1);
    EXPECT_EQ(r.records[2].decoded, "Power: on");
    EXPECT_EQ(r.records[3].decoded, "answer to nothing asked: 03");
}

TEST(Tap, ForgettingALinkDropsWhatItHeldButKeepsItsCounts) {
    Recorder r;
    r.sent("81 09 04 00 FF");
    // 01 is dropped and counted at once, while 90 50 is held as the start of a reply.
    r.received("01 90 50");
    r.tap.forget(1);
    // After forget, 02 FF has no start to join and is dropped as noise. The whole reply behind it
    // is read, but finds its inquiry gone too. The held 90 50 is not added to the dropped count,
    // which is why that is 3 and not 5.
    r.received("02 FF 90 50 02 FF");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].decoded, "answer to nothing asked: 02");
    EXPECT_EQ(r.tap.counts(1).droppedBytes, 3u);  // 01 before, 02 FF after
    // Unlike forget, reset clears the counts as well.
    r.tap.reset();
    EXPECT_EQ(r.tap.counts(1).droppedBytes, 0u);
}

TEST(Tap, DiscardedInputForgetsAMessageBegun) {
    Recorder r;
    r.received("90 50");
    // Without this call the held 90 50 would become the start of the next message, giving 90 50 90
    // 41 FF.
    r.tap.discarded(1);
    r.received("90 41 FF");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].bytes, "90 41 FF");
}

TEST(Tap, TimeStampsNeverGoBack) {
    Recorder r;
    r.sent("81 09 04 00 FF", 1, 5'000'000);
    r.received("90 50 02 FF", 1, 4'000'000);  // the clock was set back meanwhile
    r.received("90 41 FF", 1, 6'000'001);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0].timeUs, 5'000'000);
    // A stamp earlier than the last one given is raised to it, so 4'000'000 becomes 5'000'000.
    // Later times pass unchanged.
    EXPECT_EQ(r.records[1].timeUs, 5'000'000);
    EXPECT_EQ(r.records[2].timeUs, 6'000'001);
}

TEST(Tap, ReadsAndTracesGoToTheLineEventsAsTheyCame) {
    Recorder r;
    static const char kTitle[] = "\ntitle\n";
    const Bytes frame = hex("88 30 01 FF");
    // The traced bytes form a whole frame ending in FF, yet give only a line event. The read after
    // it lacks its FF, so it makes no record either, and records stays empty.
    r.tap.traced(3, kTitle, feed::TraceLayout::BlankBetween, frame, 10);
    r.received("90 41", 3, 20);
    r.tap.received(3, {}, 30);  // a read that failed: nothing, but still a read
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].what, feed::LineEvent::What::Trace);
    EXPECT_EQ(r.events[0].title, kTitle);
    EXPECT_EQ(r.events[0].layout, feed::TraceLayout::BlankBetween);
    EXPECT_EQ(r.events[0].bytes, "88 30 01 FF");
    EXPECT_EQ(r.events[0].link, 3);
    EXPECT_EQ(r.events[1].what, feed::LineEvent::What::Read);
    EXPECT_EQ(r.events[1].bytes, "90 41");
    EXPECT_EQ(r.events[1].timeUs, 20);
    EXPECT_EQ(r.events[2].bytes, "");
    EXPECT_TRUE(r.records.empty()) << "a trace is no message on the line";
}

}  // namespace
}  // namespace feedtest
