// Each reply goes to the frame it answers, whatever frame is waited for now: acknowledges in
// order of the commands, completions by the socket the acknowledge gave, answers to the
// inquiries, errors by socket or to the oldest frame not yet taken, broadcast replies to the
// broadcast. Each case sends frames (ids 1, 2, ...) and receives replies in the order given;
// the expected ids say which frame each reply answers (0: none outstanding).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visca/reply_matcher.h"
#include "visca_test_util.h"

namespace {

using visca::test::bytesOf;

struct Step {
    bool send;  // a frame written (its id is the count of frames so far), else a reply
    const char *bytes;
    std::uint64_t id;  // a reply's expected frame
};

struct MatchCase {
    const char *name;
    std::vector<Step> steps;
};

Step frame(const char *bytes) {
    return {true, bytes, 0};
}
Step reply(const char *bytes, std::uint64_t id) {
    return {false, bytes, id};
}

// clang-format off
const MatchCase kCases[] = {
    {"a command's acknowledge and completion",
     {frame("81 01 04 07 02 FF"), reply("90 41 FF", 1), reply("90 51 FF", 1)}},
    {"an inquiry's answer does not complete the command sent after it",
     {frame("81 09 04 47 FF"), frame("81 01 04 07 02 FF"),
      reply("90 50 00 00 00 00 FF", 1), reply("90 41 FF", 2), reply("90 51 FF", 2)}},
    {"a late completion is its own command's, not the next one's",
     {frame("81 01 04 00 02 FF"), reply("90 41 FF", 1), frame("81 01 04 07 02 FF"),
      reply("90 42 FF", 2), reply("90 51 FF", 1), reply("90 52 FF", 2)}},
    {"a late acknowledge is the older command's",
     {frame("81 01 06 04 FF"), frame("81 01 04 07 02 FF"),
      reply("90 41 FF", 1), reply("90 42 FF", 2), reply("90 52 FF", 2), reply("90 51 FF", 1)}},
    {"replies of another camera go to that camera's frames",
     {frame("81 01 04 07 02 FF"), frame("82 01 04 07 02 FF"),
      reply("A0 41 FF", 2), reply("90 41 FF", 1), reply("A0 51 FF", 2), reply("90 51 FF", 1)}},
    {"an error before the acknowledge is the oldest frame's not yet taken",
     {frame("81 01 04 07 02 FF"), reply("90 41 FF", 1), frame("81 01 04 07 03 FF"),
      reply("90 60 03 FF", 2), reply("90 51 FF", 1)}},
    {"an error of a socket is the command that holds it",
     {frame("81 01 04 07 02 FF"), reply("90 41 FF", 1), frame("81 09 04 47 FF"),
      reply("90 61 41 FF", 1), reply("90 50 04 00 00 00 FF", 2)}},
    {"an interface clear's completion without a socket",
     {frame("81 01 00 01 FF"), reply("90 50 FF", 1)}},
    {"the address set's reply goes to the broadcast",
     {frame("81 01 04 07 02 FF"), frame("88 30 01 FF"), reply("88 30 03 FF", 2),
      reply("90 41 FF", 1)}},
    {"a cancel takes its socket's error, the cancelled command is done",
     {frame("81 01 06 01 05 05 03 03 FF"), reply("90 41 FF", 1), frame("81 21 FF"),
      reply("90 61 04 FF", 1), reply("90 61 04 FF", 2)}},
    {"a frame waited for no more still takes its own late reply",
     {frame("81 09 04 47 FF"), frame("81 09 04 00 FF"), reply("90 50 00 00 00 00 FF", 1),
      reply("90 50 02 FF", 2)}},
    {"a reply that answers nothing outstanding",
     {frame("81 01 04 07 02 FF"), reply("90 41 FF", 1), reply("90 51 FF", 1),
      reply("90 51 FF", 0), reply("90 50 02 FF", 0), reply("90 42 FF", 0)}},
    {"a completion of a socket no command holds",
     {frame("81 01 04 07 02 FF"), reply("90 52 FF", 0), reply("90 41 FF", 1)}},
};
// clang-format on

class ReplyMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ReplyMatching, EachReplyGoesToTheFrameItAnswers) {
    visca::ReplyMatcher matcher;
    std::uint64_t sent = 0;
    for (const Step &step : GetParam().steps) {
        if (step.send) {
            matcher.sent(++sent, bytesOf(step.bytes));
            continue;
        }
        EXPECT_EQ(matcher.received(bytesOf(step.bytes)).id, step.id) << step.bytes;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyMatching, ::testing::ValuesIn(kCases),
                         [](const auto &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name.substr(0, 60);
                         });

TEST(ReplyMatcher, ACameraKeepsABoundedNumberOfFramesOutstanding) {
    visca::ReplyMatcher matcher;
    const auto inquiry = bytesOf("81 09 04 00 FF");
    for (std::uint64_t id = 1; id <= 40; ++id) matcher.sent(id, inquiry);
    EXPECT_EQ(matcher.outstanding(), visca::ReplyMatcher::kKept);
    // The oldest were forgotten: the first answer goes to the oldest one kept.
    EXPECT_EQ(matcher.received(bytesOf("90 50 02 FF")).id, 40 - visca::ReplyMatcher::kKept + 1);
}

TEST(ReplyMatcher, AFramePastTheHorizonTakesNoOthersReply) {
    visca::ReplyMatcher matcher(3'000'000);
    matcher.sent(1, bytesOf("81 01 04 07 02 FF"), 0);  // never acknowledged
    matcher.sent(2, bytesOf("81 01 04 07 03 FF"), 5'000'000);
    EXPECT_EQ(matcher.received(bytesOf("90 41 FF"), 5'010'000).id, 2u);
    EXPECT_EQ(matcher.received(bytesOf("90 51 FF"), 5'100'000).id, 2u);
}

TEST(ReplyMatcher, AForgottenFrameTakesNoMoreReplies) {
    visca::ReplyMatcher matcher;
    matcher.sent(1, bytesOf("81 09 04 00 FF"));
    matcher.sent(2, bytesOf("81 09 04 00 FF"));
    matcher.forget(1);
    const visca::ReplyMatch match = matcher.received(bytesOf("90 50 02 FF"));
    EXPECT_EQ(match.id, 2u);
    EXPECT_TRUE(match.ends);
    EXPECT_EQ(matcher.outstanding(), 0u);
}

}  // namespace
