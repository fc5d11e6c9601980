// The bytes a link's framer throws away become noise records on the notice channel, each in
// its place among the read's messages, with the bytes themselves; whoever reads replies never
// sees one, and the link's count of bytes thrown away is the sum of their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/feed/tap_recorder.h"

namespace feedtest {
namespace {

struct NoiseCase {
    const char *name;
    std::vector<const char *> reads;
    std::vector<std::string> rows;  // "kind: bytes", messages and noise in order
};

// clang-format off
const NoiseCase kNoiseCases[] = {
    {"StrayBytesBeforeAReply",  {"83 99 50 90 41 FF"},
     {"noise: 83 99 50", "acknowledge: 90 41 FF"}},
    {"StrayBytesHeldOverARead", {"83 99", "50 90 41 FF"},
     {"noise: 83 99 50", "acknowledge: 90 41 FF"}},
    {"StrayBytesReadAlone",     {"11 22", "90 41 FF"},
     {"noise: 11 22", "acknowledge: 90 41 FF"}},
    {"NoiseBetweenReplies",     {"90 41 FF 33 90 51 FF FF"},
     {"acknowledge: 90 41 FF", "noise: 33", "completion: 90 51 FF", "noise: FF"}},
    {"AReplyInsideAReply",      {"90 41 A0 41 FF"},
     {"noise: 90 41", "acknowledge: A0 41 FF"}},
    {"ALongRunInPiecesOf16",
     {"01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 90 51 FF"},
     {"noise: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10", "noise: 11 12 13 14",
      "completion: 90 51 FF"}},
};
// clang-format on

class TapNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(TapNoise, ThrownAwayBytesAreNoiseRowsInTheirPlace) {
    Recorder r;
    std::size_t read = 0;
    for (const char *bytes : GetParam().reads)
        r.received(bytes, 3, static_cast<std::int64_t>(++read) * 1000);
    std::vector<std::string> rows;
    std::size_t noiseBytes = 0;
    for (const Kept &k : r.both) {
        rows.push_back(std::string(feed::kindName(k.kind)) + ": " + k.bytes);
        EXPECT_EQ(k.link, 3);
        EXPECT_EQ(k.direction, visca::Direction::FromCamera);
        if (k.kind != feed::Kind::Noise) continue;
        const std::size_t count = hex(k.bytes).size();
        noiseBytes += count;
        EXPECT_EQ(k.camera, 0);
        EXPECT_EQ(k.decoded, "noise: " + std::to_string(count) +
                                 (count == 1 ? " byte thrown away" : " bytes thrown away"));
    }
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(r.tap.counts(3).droppedBytes, noiseBytes);
    for (const Kept &k : r.records)
        EXPECT_NE(k.kind, feed::Kind::Noise) << "noise on the messages' channel";
    EXPECT_EQ(r.events.size(), GetParam().reads.size()) << "the log still shows every read";
}

INSTANTIATE_TEST_SUITE_P(Table, TapNoise, ::testing::ValuesIn(kNoiseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TapNoise, BytesThrownAwayUnreadShowTheirNoiseToo) {
    Recorder r;
    r.tap.discarded(1, hex("42 90 41 FF"), 5);
    ASSERT_EQ(r.both.size(), 2u);
    EXPECT_EQ(r.both[0].kind, feed::Kind::Noise);
    EXPECT_EQ(r.both[0].bytes, "42");
    EXPECT_EQ(r.both[1].kind, feed::Kind::Acknowledge);
    EXPECT_TRUE(r.events.empty());
}

TEST(TapNoise, TheReadTimeStampsTheNoise) {
    Recorder r;
    r.received("90 41 FF", 1, 100);
    r.received("12 90 51 FF", 1, 250);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].timeUs, 250);
}

}  // namespace
}  // namespace feedtest
