// The framer of what cameras send: stray bytes before a reply, a reply header inside an
// unknown message, answers whose data bytes have the top bit set, FF storms, each in every
// split of the stream; and the framer of what is sent to cameras left as it cuts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/visca/visca_test_util.h"
#include "visca/framer.h"
#include "visca/text.h"

namespace visca::test {
namespace {

// What one run of the framer gave, gathered so that two runs can be compared field by field.
// Messages and noise are kept apart, so their order relative to each other is not recorded.
struct Framed {
    std::vector<std::string> messages;  // hex text of each
    std::vector<std::uint8_t> noise;    // every byte thrown away, in order
    FramerCounts counts;
};

// Both sides of a comparison go through this or use its spacing, and a failed check then prints
// readable hex.
std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string text;
    appendBytes(text, bytes);
    return text;
}

// Feeds all reads to a single framer, so a message begun in one read can end in a later one. Bytes
// the framer still holds at the end appear in neither messages nor noise.
Framed frame(Direction direction, const std::vector<std::span<const std::uint8_t>> &reads) {
    Framer framer(direction);
    Framed out;
    for (const auto &read : reads) {
        framer.feed(
            read, [&out](const Message &m) { out.messages.push_back(hexOf(m.bytes)); },
            [&out](std::span<const std::uint8_t> noise) {
                // The noise may come in several pieces; joining them makes the result independent
                // of how it was cut up.
                out.noise.insert(out.noise.end(), noise.begin(), noise.end());
            });
    }
    // Taken after the last read, so the counts cover the whole stream.
    out.counts = framer.counts();
    return out;
}

// One stream with the split into messages and noise it must give. In these rows the two together
// account for every byte of the stream, so none is left held.
struct ResyncCase {
    const char *name;
    const char *stream;
    std::vector<std::string> messages;
    const char *noise;  // the bytes thrown away, "" for none
};

// clang-format off
const ResyncCase kReplyStreams[] = {
    {"StrayBytesOpeningAMessage",  "83 99 50 90 41 FF",             {"90 41 FF"},    "83 99 50"},
    {"StrayBytesBelowAnyHeader",   "00 13 7F 90 41 FF",             {"90 41 FF"},    "00 13 7F"},
    {"AHeaderThatIsNoReplyHeader", "8F 90 51 FF",                   {"90 51 FF"},    "8F"},
    {"ReplyHeaderTwice",           "90 90 41 FF",                   {"90 41 FF"},    "90"},
    {"UnknownKindAfterAHeader",    "A0 22 33 A0 50 02 FF",          {"A0 50 02 FF"}, "A0 22 33"},
    {"AckRunningPastItsEnd",       "90 41 90 41 FF",                {"90 41 FF"},    "90 41"},
    {"CompletionPastItsEnd",       "90 52 05 90 52 FF",             {"90 52 FF"},    "90 52 05"},
    {"ErrorCodeWithTheTopBit",     "90 62 A0 41 FF",                {"A0 41 FF"},    "90 62"},
    {"ErrorPastItsEnd",            "90 60 02 07 B0 60 41 FF",       {"B0 60 41 FF"}, "90 60 02 07"},
    {"AddressSetAfterNoise",       "12 88 30 02 FF",                {"88 30 02 FF"}, "12"},
    {"AddressSetPastItsEnd",       "88 30 02 01 88 30 03 FF",       {"88 30 03 FF"}, "88 30 02 01"},
    {"UnknownBroadcastThenReply",  "88 77 90 41 FF",                {"90 41 FF"},    "88 77"},
    {"VersionAnswerKeptWhole",     "90 50 00 20 05 19 A0 90 02 FF", {"90 50 00 20 05 19 A0 90 02 FF"}, ""},
    {"AnswerWithAReplyHeaderByte", "A0 50 90 41 FF",                {"A0 50 90 41 FF"}, ""},
    {"FFStorms",                   "FF FF FF 90 51 FF FF FF",       {"90 51 FF"},    "FF FF FF FF FF"},
    {"UnknownMessageEndingAtFF",   "85 FF 90 41 FF",                {"85 FF", "90 41 FF"}, ""},
    {"EchoedCommandKept",          "81 01 04 07 02 FF 90 41 FF",    {"81 01 04 07 02 FF", "90 41 FF"}, ""},
    {"SeveralRepliesEachWithNoise",
     "C3 90 41 FF 11 22 90 51 FF 90 50 02 FF 9A A0 41 FF",
     {"90 41 FF", "90 51 FF", "90 50 02 FF", "A0 41 FF"}, "C3 11 22 9A"},
    {"UnknownMessageGrownTooLong",
     "83 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 FF 90 41 FF",
     {"90 41 FF"},
     "83 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 FF"},
    {"TooLongUnknownThenAHeader",
     "83 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 84 11 FF",
     {"84 11 FF"},
     "83 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
};
// clang-format on

void PrintTo(const ResyncCase &c, std::ostream *out) {
    *out << c.name << ": " << c.stream;
}

class FramerResync : public ::testing::TestWithParam<ResyncCase> {};

// Feeds the stream in one read. For 90 41 90 41 FF, the second 90 stands where the reply should
// have ended, so the first two bytes are noise and one message, 90 41 FF, remains. An answer
// starting 90 50 is different: its data may hold header-like bytes, so it is kept whole up to FF.
TEST_P(FramerResync, GivesTheRepliesAndThrowsAwayTheNoise) {
    const ResyncCase &c = GetParam();
    const auto stream = bytesOf(c.stream);
    const Framed f = frame(Direction::FromCamera, {stream});
    EXPECT_EQ(f.messages, c.messages);
    EXPECT_EQ(hexOf(f.noise), hexOf(bytesOf(c.noise)));
    // The count must agree with the bytes handed out as noise, so neither can drift from the
    // other.
    EXPECT_EQ(f.counts.droppedBytes, bytesOf(c.noise).size());
    EXPECT_EQ(f.counts.messages, c.messages.size());
}

// A serial read can end anywhere, so the stream is cut at two places in every possible way. A
// stream of 6 bytes gives 28 splits, those with empty reads included. The single read serves as
// the yardstick here; that it is right itself is the business of the test above.
TEST_P(FramerResync, GivesTheSameForEverySplitOfTheStream) {
    const auto stream = bytesOf(GetParam().stream);
    const std::span<const std::uint8_t> all(stream);
    const Framed whole = frame(Direction::FromCamera, {all});
    for (std::size_t a = 0; a <= all.size(); ++a) {
        // Starting at a rather than after it makes the middle read empty once for each a, which
        // must change nothing.
        for (std::size_t b = a; b <= all.size(); ++b) {
            const Framed split =
                frame(Direction::FromCamera, {all.first(a), all.subspan(a, b - a), all.subspan(b)});
            EXPECT_EQ(split.messages, whole.messages) << a << " " << b;
            EXPECT_EQ(split.noise, whole.noise) << a << " " << b;
            EXPECT_EQ(split.counts.droppedBytes, whole.counts.droppedBytes) << a << " " << b;
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(ReplyStreams, FramerResync, ::testing::ValuesIn(kReplyStreams),
                         [](const auto &info) { return std::string(info.param.name); });

// What goes to cameras is cut at FF only, as the simulator and the sent side have it.
TEST(FramerResync, TheSentSideCutsAtFFOnly) {
    // The first six bytes are also the first row of the reply table. There 83 99 50 is thrown away
    // as noise; here it stays part of the message.
    const auto stream = bytesOf("83 99 50 90 41 FF 81 01 90 FF");
    const Framed f = frame(Direction::ToCamera, {stream});
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // its argument.
    EXPECT_EQ(f.messages, (std::vector<std::string>{"83 99 50 90 41 FF", "81 01 90 FF"}));
    EXPECT_EQ(f.counts.droppedBytes, 0u);
}

// An answer too long to store is still reported, unlike an unknown message of that length, which
// becomes noise. The header-like bytes in its data must not start a new message.
TEST(FramerResync, ALongAnswerIsHandedOnTooLongAndNeverCut) {
    Framer framer(Direction::FromCamera);
    const auto stream = bytesOf("90 50 90 A0 B0 C0 D0 E0 F0 88 90 A0 B0 C0 D0 E0 F0 88 FF");
    std::vector<Message> seen;
    std::size_t lengths = 0;
    framer.feed(stream, [&](const Message &m) {
        seen.push_back(m);
        lengths += m.length;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].overlong);
    // The length is that of the message as it came, all 19 bytes, not of the part that was kept.
    EXPECT_EQ(lengths, stream.size());
    // Only the bytes beyond the limit count as dropped: 19 less 16 leaves 3.
    EXPECT_EQ(framer.counts().droppedBytes, stream.size() - kMaxMessageBytes);
}

// With no FF and no reply header in sight, the framer has to let go of old bytes as new ones come,
// or it would grow with the stream.
TEST(FramerResync, AnEndlessUnknownRunHoldsNoMoreThanSixteenBytesAndIsAllNoise) {
    Framer framer(Direction::FromCamera);
    std::vector<std::uint8_t> endless(100000);
    // The bytes run from 81 to 87 and round again, stopping short of 88, which opens a broadcast
    // reply.
    for (std::size_t i = 0; i < endless.size(); ++i)
        endless[i] = static_cast<std::uint8_t>(0x81 + i % 7);  // headers, none a reply's
    std::size_t noise = 0;
    framer.feed(
        endless, [](const Message &) { FAIL(); },
        [&](std::span<const std::uint8_t> bytes) { noise += bytes.size(); });
    EXPECT_LE(framer.held(), kMaxMessageBytes);
    // Nothing is lost or counted twice: each byte has either been handed out as noise or is still
    // held.
    EXPECT_EQ(noise + framer.held(), endless.size());
    // Held bytes are not yet counted as dropped, since a later byte could still decide what they
    // are.
    EXPECT_EQ(framer.counts().droppedBytes, noise);
}

}  // namespace
}  // namespace visca::test
