// Notices that could come with every packet, on a clock the test moves: the first of a kind
// said in full, the rest of its second counted into one line, a quiet kind said in full
// again, and every count still held said when the link closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/notice_limiter.h"

namespace {

using net::Repeat;

// Times are milliseconds on the test's own clock, so no case waits for real time to pass.
struct Event {
    std::int64_t atMs;
    Repeat kind;  // ignored for a flush
    bool flush;   // true: the timer's end of a second, not a notice
};

struct LimiterCase {
    const char *name;
    std::vector<Event> events;
    // The lines expected, in order. In AFloodIsOneLineASecond the flush at 1000 reports one held
    // notice, and because the kind was still busy, those at 1500 and 1600 are both held until the
    // flush at 2000 reports two. In AQuietKindIsSaidInFullAgain the flush at 1000 finds nothing
    // held, so the notice at 1200 is said in full.
    std::vector<std::string> said;
};

void PrintTo(const LimiterCase &c, std::ostream *os) {
    *os << c.name;
}

constexpr Repeat S = Repeat::Stranger;
constexpr Repeat R = Repeat::Repeated;

// clang-format off
const LimiterCase kCases[] = {
    {"FirstSaidInFull", {{0, S, false}}, {"text 0"}},
    {"RestOfTheSecondCounted",
     {{0, S, false}, {10, S, false}, {20, S, false}, {1000, S, true}},
     {"text 0", "ignored 2 more datagrams not from the camera in the last second"}},
    {"AFloodIsOneLineASecond",
     {{0, S, false}, {500, S, false}, {1000, S, true}, {1500, S, false}, {1600, S, false},
      {2000, S, true}},
     {"text 0", "ignored 1 more datagrams not from the camera in the last second",
      "ignored 2 more datagrams not from the camera in the last second"}},
    {"AQuietKindIsSaidInFullAgain",
     {{0, S, false}, {1000, S, true}, {1200, S, false}},
     {"text 0", "text 1200"}},
    {"KindsCountedApart",
     {{0, S, false}, {1, R, false}, {2, S, false}, {3, R, false}, {4, R, false}, {1001, S, true}},
     {"text 0", "text 1", "ignored 1 more datagrams not from the camera in the last second",
      "dropped 2 more repeated replies in the last second"}},
    {"ANoticeAfterTheSecondSaysTheCountFirst",
     {{0, S, false}, {5, S, false}, {1300, S, false}},
     {"text 0", "ignored 1 more datagrams not from the camera in the last second"}},
};
// clang-format on

class NoticeLimiterCases : public ::testing::TestWithParam<LimiterCase> {};

// Plays one row's events in order through a new limiter. Each notice's text carries its time, so
// the expected lines show which notices were said in full and which were only counted.
TEST_P(NoticeLimiterCases, SaysWhatTheTableSays) {
    std::vector<std::string> said;
    // The callback keeps a reference to said, which is declared first so that it outlives the
    // limiter.
    net::NoticeLimiter limiter([&](const std::string &text) { said.push_back(text); });
    for (const Event &e : GetParam().events) {
        if (e.flush)
            limiter.flush(e.atMs);
        else
            limiter.notice(e.kind, "text " + std::to_string(e.atMs), e.atMs);
    }
    // Compared while the limiter still exists, so a count held at the end of a row gives no line.
    // In the last row the notice at 1300 brings out the count of one for the notice at 5, but gets
    // no line of its own.
    EXPECT_EQ(said, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Limiter, NoticeLimiterCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NoticeLimiter, FiveThousandInASecondAreTwoLinesWithTheirCount) {
    std::vector<std::string> said;
    net::NoticeLimiter limiter([&](const std::string &text) { said.push_back(text); });
    // Five notices share each millisecond: i / 5 runs from 0 to 999, so all 5000 fall within the
    // first second. One is said and 4,999 are held.
    for (int i = 0; i < 5000; ++i)
        limiter.notice(Repeat::Stranger, "datagram ignored", i / 5);
    // The flush is due one second after the first notice, which came at 0.
    ASSERT_EQ(limiter.nextFlushMs(), 1000);
    limiter.flush(1000);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "datagram ignored",
                        "ignored 4,999 more datagrams not from the camera in the last second"}));
}

TEST(NoticeLimiter, ClosingSaysEveryCountHeldAndNothingWaitsAfter) {
    std::vector<std::string> said;
    net::NoticeLimiter limiter([&](const std::string &text) { said.push_back(text); });
    limiter.notice(Repeat::NotSent, "not sent", 0);
    limiter.notice(Repeat::NotSent, "not sent", 1);
    // Takes no time: held counts are said at once, even though the second that began at 0 is not
    // over.
    limiter.flushAll();
    EXPECT_EQ(said.back(), "1 more writes not sent in the last second");
    // With nothing held, there is no deadline left for a timer to be set to.
    EXPECT_FALSE(limiter.nextFlushMs().has_value());
}

// The values lie around the places where a comma appears: 999 has none, 1000 is the first with
// one, and 1234567 needs two.
TEST(NoticeLimiter, CountsAreGroupedByThousands) {
    // clang-format off
    const std::pair<std::uint64_t, const char *> kCounts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {4987, "4,987"}, {1234567, "1,234,567"},
    };
    // clang-format on
    for (const auto &[count, text] : kCounts)
        EXPECT_EQ(net::groupedCount(count), text);
}

}  // namespace
