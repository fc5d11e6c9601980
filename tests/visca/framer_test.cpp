// The framer: messages out of any split of the stream, stray bytes dropped and counted,
// too long messages flagged, memory fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/visca/visca_test_util.h"
#include "visca/framer.h"
#include "visca/text.h"

namespace visca::test {
namespace {

// Feeds byte streams to a Framer and checks which messages come out and what its counters say. The
// streams are written as hex text; frameText makes one read of them, while frame passes several
// reads in order to a single Framer and returns the messages as text beside the final counts.
// Tests that look between two feeds, at held() or around clear(), drive a Framer of their own,
// since frame keeps its Framer to itself.
struct Framed {
    std::vector<std::string> messages;  // hex text, "+" behind a too long one
    FramerCounts counts;
};

// One Framer takes all the reads, so a message cut between two of them is finished by the later
// one. Each message becomes text inside the callback, and nothing uses m afterwards.
Framed frame(const std::vector<std::vector<std::uint8_t>> &reads) {
    Framer framer;
    Framed out;
    for (const auto &read : reads) {
        framer.feed(read, [&out](const Message &m) {
            std::string text;
            appendBytes(text, m.bytes);
            out.messages.push_back(text + (m.overlong ? " +" : ""));
        });
    }
    out.counts = framer.counts();
    return out;
}

Framed frameText(const std::string &text) {
    return frame({bytesOf(text)});
}

TEST(Framer, CutsMessagesAtTheirTerminator) {
    const Framed f = frameText("90 41 FF 90 51 FF 90 50 02 FF");
    EXPECT_EQ(f.messages, (std::vector<std::string>{"90 41 FF", "90 51 FF", "90 50 02 FF"}));
    EXPECT_EQ(f.counts.messages, 3u);
    EXPECT_EQ(f.counts.droppedBytes, 0u);
}

TEST(Framer, GivesTheSameMessagesForEverySplitOfTheStream) {
    const auto stream = bytesOf("81 01 04 47 01 02 03 04 FF 90 41 FF 88 30 02 FF");
    const Framed whole = frame({stream});
    // a and b are the two cuts, with a <= b, so the 16-byte stream is tried in 153 ways, empty
    // reads at the start, middle and end among them.
    for (std::size_t a = 0; a <= stream.size(); ++a) {
        for (std::size_t b = a; b <= stream.size(); ++b) {
            const Framed split = frame({{stream.begin(), stream.begin() + a},
                                        {stream.begin() + a, stream.begin() + b},
                                        {stream.begin() + b, stream.end()}});
            EXPECT_EQ(split.messages, whole.messages) << a << " " << b;
        }
    }
}

TEST(Framer, OneByteAtATimeHoldsTheUnfinishedMessage) {
    Framer framer;
    int count = 0;
    for (std::uint8_t byte : bytesOf("90 50 02"))
        framer.feed(std::span(&byte, 1), [&](const Message &) { ++count; });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(framer.held(), 3u);
    const std::uint8_t ff = 0xFF;
    framer.feed(std::span(&ff, 1), [&](const Message &m) {
        ++count;
        EXPECT_EQ(m.bytes.size(), 4u);
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(framer.held(), 0u);
}

TEST(Framer, DropsStrayBytesBeforeAHeaderAndCountsThem) {
    const Framed f = frameText("00 13 7F 90 41 FF");
    EXPECT_EQ(f.messages, (std::vector<std::string>{"90 41 FF"}));
    EXPECT_EQ(f.counts.droppedBytes, 3u);
}

TEST(Framer, DropsTerminatorStorms) {
    const Framed f = frameText("FF FF FF FF 90 51 FF FF FF");
    EXPECT_EQ(f.messages, (std::vector<std::string>{"90 51 FF"}));
    // Four terminators before the message and two after it; the one that closes 90 51 is part of
    // the message and not counted.
    EXPECT_EQ(f.counts.droppedBytes, 6u);
}

TEST(Framer, SixteenBytesAreStillOneMessage) {
    const Framed f = frameText("81 01 04 7E 01 02 03 04 05 06 07 08 09 0A 0B FF");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "81 01 04 7E 01 02 03 04 05 06 07 08 09 0A 0B FF");
    EXPECT_EQ(f.counts.overlong, 0u);
}

TEST(Framer, FlagsAMessageLongerThanSixteenBytesAndKeepsItsStart) {
    const Framed f = frameText("81 01 04 24 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D FF 90 41 FF");
    EXPECT_EQ(f.messages, (std::vector<std::string>{
                              "81 01 04 24 01 02 03 04 05 06 07 08 09 0A 0B FF +", "90 41 FF"}));
    EXPECT_EQ(f.counts.overlong, 1u);
    // The long message has 18 bytes: its first 15 and the closing FF are given out, 0C and 0D are
    // dropped.
    EXPECT_EQ(f.counts.droppedBytes, 2u);
    EXPECT_EQ(f.counts.messages, 2u);
}

TEST(Framer, AnEndlessMessageHoldsNoMoreThanSixteenBytes) {
    Framer framer;
    const std::vector<std::uint8_t> endless(100000, 0x01);
    const std::uint8_t header = 0x90;
    framer.feed(std::span(&header, 1), [](const Message &) {});
    framer.feed(endless, [](const Message &) { FAIL(); });
    EXPECT_LE(framer.held(), kMaxMessageBytes);
    // The header and kMaxMessageBytes - 2 body bytes are held, which leaves one place for the
    // terminator. With a limit of 16, 14 of the 100000 bytes are kept and 99986 dropped.
    EXPECT_EQ(framer.counts().droppedBytes, endless.size() - (kMaxMessageBytes - 2));
}

TEST(Framer, ClearForgetsTheUnfinishedMessage) {
    Framer framer;
    const auto part = bytesOf("90 50 02");
    framer.feed(part, [](const Message &) {});
    framer.clear();
    const auto rest = bytesOf("FF 90 41 FF");
    std::vector<std::size_t> sizes;
    framer.feed(rest, [&](const Message &m) { sizes.push_back(m.bytes.size()); });
    // Without clear() the leading FF would close 90 50 02 and the sizes would be 4 and 3; after
    // it, that FF is a stray byte.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3}));
}

}  // namespace
}  // namespace visca::test
