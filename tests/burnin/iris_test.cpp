#include "burnin/iris_test.h"

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "protocol/command_frame.h"
#include "resources/iris_panel.h"
#include "resources/main_panel.h"
#include "tests/burnin/burnin_fixture.h"

namespace burnin_test {
namespace {

// The two sweep frames of a value to camera 1.
std::string sweepFrames(int v) {
    char text[80];
    std::snprintf(text, sizeof text,
                  "81 99 AB 00 05 0C 02 %02X %02X FF 81 99 AB 00 05 0C 03 %02X %02X FF",
                  v >> 12 & 0xF, v >> 8 & 0xF, v >> 4 & 0xF, v & 0xF);
    return text;
}

// The line as the test saw it: the frames' bytes, and "|" where the test paused.
std::string transcript(std::initializer_list<int> valuesOrPause) {
    std::string out;
    for (int v : valuesOrPause) {
        if (!out.empty()) out += ' ';
        out += v < 0 ? "|" : sweepFrames(v);
    }
    return out;
}
constexpr int P = -1;  // a pause

class IrisTest : public BurninFixture {
protected:
    void SetUp() override {
        BurninFixture::SetUp();
        // At each pause, take what went on the line so far and mark the pause.
        platform::setDelayHandler([this](double seconds) {
            if (handlePauseSlice()) return;
            paused.push_back(seconds);
            appendLine(sentQuiet(5));
            line += line.empty() ? "|" : " |";
        });
    }
    void appendLine(const support::Bytes &bytes) {
        if (bytes.empty()) return;
        if (!line.empty()) line += ' ';
        line += hexOf(bytes);
    }
    void runTest() {
        commit(iris(), IRIS_START);
        appendLine(sentQuiet(20));
    }
    std::string line;
    std::vector<double> paused;
};

// ---- set iris value ------------------------------------------------------------------

struct SetCase {
    const char *name;
    int address;
    int value;
    const char *frames;
};

class SetIris : public IrisTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetIris, WritesTheUpperThenTheLowerByte) {
    const SetCase &c = GetParam();
    connect();
    operate(mainPanel, MAIN_DEVICE, c.address);
    SetCtrlAttribute(iris(), IRIS_VALUE, ATTR_MAX_VALUE, 0x7FFFFFFF);  // a value past 16 bits
    operate(iris(), IRIS_VALUE, c.value);
    EXPECT_EQ(hexOf(sentQuiet(50)), "");  // the value's own commit sends nothing
    commit(iris(), IRIS_SET);
    EXPECT_EQ(hexOf(sentQuiet(50)), c.frames);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, SetIris, ::testing::Values(
    SetCase{"Value0123",     1, 0x0123,  "81 99 AB 00 05 06 02 00 01 FF 81 99 AB 00 05 06 03 02 03 FF"},
    SetCase{"Past16Bits",    1, 0x10123, "81 99 AB 00 05 06 02 00 01 FF 81 99 AB 00 05 06 03 02 03 FF"},
    SetCase{"Highest",       3, 0xFFFF,  "83 99 AB 00 05 06 02 0F 0F FF 83 99 AB 00 05 06 03 0F 0F FF"},
    SetCase{"SweepTop",      7, 0x3FF,   "87 99 AB 00 05 06 02 00 03 FF 87 99 AB 00 05 06 03 0F 0F FF"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(IrisTest, SetIrisWithThePortClosedShowsTheErrorAndSendsNothing) {
    commit(iris(), IRIS_SET);
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}));
    EXPECT_EQ(log(), "");
}

// ---- the sweep and its stop ------------------------------------------------------------

struct StopCase {
    const char *name;
    int atEventProcessing;  // the stop commit is handled at this event processing of the test
    std::string expected;
};

class SweepStop : public IrisTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SweepStop, EndsWhereTheFlagIsLookedAt) {
    const StopCase &c = GetParam();
    connect();
    atEventProcessing(c.atEventProcessing, [this] { commit(iris(), IRIS_STOP); });
    runTest();
    EXPECT_EQ(line, c.expected);
    EXPECT_EQ(paused, std::vector<double>(paused.size(), 0.5));
    EXPECT_EQ(StopIrisTest, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stops, SweepStop, ::testing::Values(
    // the 256 writes, then the stop: 512 still goes, the up ramp ends, 1023 alone comes down
    StopCase{"During256",  2, transcript({0, 256, 512, P, 1023, P})},
    StopCase{"During768",  4, transcript({0, 256, 512, 768, P, 1023, P})},
    StopCase{"During767",  6, transcript({0, 256, 512, 768, P, 1023, 767, 511, P})},
    // stopped during the last value: exactly one full cycle
    StopCase{"During255",  8, transcript({0, 256, 512, 768, P, 1023, 767, 511, 255, P})}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Quitting ends a running sweep at once: no value goes after the quit, so the program does
// not stay up for the rest of the hundred cycles and writes nothing to the port it closes.
TEST_F(IrisTest, QuitEndsARunningSweepBeforeItsNextValue) {
    connect();
    atEventProcessing(2, [] { QuitUserInterface(0); });
    runTest();
    EXPECT_EQ(line, transcript({0, 256}));
    EXPECT_EQ(StopIrisTest, 0);
}

TEST_F(IrisTest, TheQuitButtonDuringASweepWritesNothingToTheClosedPort) {
    connect();
    atEventProcessing(2, [this] { commit(mainPanel, MAIN_QUIT); });
    runTest();
    EXPECT_EQ(line, transcript({0, 256}));
    EXPECT_EQ(log().find(kTransmitError), std::string::npos) << log();
}

TEST_F(IrisTest, FirstCycleBeginsAsTheCameraExpects) {
    connect();
    atEventProcessing(8, [this] { commit(iris(), IRIS_STOP); });
    runTest();
    EXPECT_EQ(line.substr(0, 59), "81 99 AB 00 05 0C 02 00 00 FF 81 99 AB 00 05 0C 03 00 00 FF");
    std::string down = "81 99 AB 00 05 0C 02 00 03 FF 81 99 AB 00 05 0C 03 0F 0F FF";
    EXPECT_EQ(line.substr(line.find('|') + 2, down.size()), down);
}

TEST_F(IrisTest, WithoutAStopSendsSixteenHundredFrames) {
    connect();
    size_t bytes = 0;
    int pauses = 0, cycleAtFirstPause = 0;
    std::string firstCycle, otherCycles;
    support::Bytes cycle;
    platform::setDelayHandler([&](double) {  // no pause; drain the line so it never fills
        if (++pauses == 1) GetCtrlVal(iris(), IRIS_CYCLE, cycleAtFirstPause);
        support::Bytes got = sent(80);
        bytes += got.size();
        cycle.insert(cycle.end(), got.begin(), got.end());
        if (pauses % 2) return;
        (pauses == 2 ? firstCycle : otherCycles) = hexOf(cycle);
        if (pauses > 2 && otherCycles != firstCycle) ADD_FAILURE() << "cycle " << pauses / 2;
        cycle.clear();
    });
    commit(iris(), IRIS_START);
    bytes += sentQuiet(20).size();
    EXPECT_EQ(bytes, 16000u);
    EXPECT_EQ(pauses, 200);
    EXPECT_EQ(firstCycle, transcript({0, 256, 512, 768, 1023, 767, 511, 255}));
    int cycleAtEnd = 0;
    GetCtrlVal(iris(), IRIS_CYCLE, cycleAtEnd);
    EXPECT_EQ(cycleAtFirstPause, 1);
    EXPECT_EQ(cycleAtEnd, 100);
}

TEST_F(IrisTest, StopWhileIdleOnlySetsTheFlagAndAStartClearsIt) {
    connect();
    commit(iris(), IRIS_STOP);
    EXPECT_EQ(StopIrisTest, 1);
    EXPECT_EQ(hexOf(sentQuiet(50)), "");
    atEventProcessing(8, [this] { commit(iris(), IRIS_STOP); });
    runTest();
    EXPECT_EQ(line, transcript({0, 256, 512, 768, P, 1023, 767, 511, 255, P}));
}

// A second start during a test runs a test of its own from the start; its stop stays
// set and ends the outer test at the outer test's next look at the flag.
TEST_F(IrisTest, SecondStartRunsANestedTestWhoseStopEndsBoth) {
    connect();
    atEventProcessing(2, [this] {
        atEventProcessing(2, [this] { commit(iris(), IRIS_STOP); });
        commit(iris(), IRIS_START);
    });
    runTest();
    EXPECT_EQ(line, transcript({0, 256,                   // outer, up to the nested start
                                0, 256, 512, P, 1023, P,  // nested, stopped during its 256
                                512, P, 1023, P}));       // outer, at its own checks
}

// ---- the port lost under the sweep -----------------------------------------------------

constexpr const char *kIrisPaused = "\n Port lost: iris test paused until it is back \n";

std::string sweepTraces(int v) {
    return frameTrace(sweepFrames(v).substr(0, 29)) + frameTrace(sweepFrames(v).substr(30));
}

// The line hangs up after the writes of 256; the platform reports it after those of 512,
// which fail. The sweep then waits for the port instead of writing blind.
TEST_F(IrisTest, SweepPausesWhileThePortIsLostAndGoesOnWhenItIsBack) {
    connect();
    watching = true;
    atEventProcessing(2, [this] { loseLine(); });
    whilePaused = [this](int slice) {
        if (slice != 3) return;
        bringLineBack();
        commit(iris(), IRIS_STOP);  // ends the sweep soon after it goes on
    };
    runTest();
    std::string text = log();
    EXPECT_EQ(occurrences(text, "Commend Transmit Error"), 2u) << text;
    EXPECT_EQ(occurrences(text, kIrisPaused), 1u) << text;
    size_t resumed = text.find("\n Port back: iris test resumed \n");
    ASSERT_NE(resumed, std::string::npos) << text;
    EXPECT_GT(resumed, text.find(kIrisPaused));
    EXPECT_EQ(text.substr(text.find('\n', resumed + 1) + 1), sweepTraces(768) + sweepTraces(1023));
    EXPECT_EQ(line, transcript({768, P, 1023, P}));
    EXPECT_EQ(pauseSlices, 3);
}

enum class PauseEnd { PortSwitchedOff, StopPressed, QuitPressed };

struct PauseEndCase {
    const char *name;
    PauseEnd how;
    const char *lastLine;
};

void PrintTo(const PauseEndCase &c, std::ostream *os) {
    *os << c.name;
}

class SweepPauseEnd : public IrisTest, public ::testing::WithParamInterface<PauseEndCase> {};

TEST_P(SweepPauseEnd, EndsTheSweepWithoutAnotherWrite) {
    const PauseEndCase &c = GetParam();
    connect();
    watching = true;
    atEventProcessing(2, [this] { loseLine(); });
    whilePaused = [this, &c](int slice) {
        if (slice != 2) return;
        if (c.how == PauseEnd::PortSwitchedOff) watching = false;  // the link stops watching
        if (c.how == PauseEnd::StopPressed) commit(iris(), IRIS_STOP);
        if (c.how == PauseEnd::QuitPressed) commit(mainPanel, MAIN_QUIT);
    };
    runTest();
    std::string text = log();
    std::string fromPause = text.substr(std::min(text.find(kIrisPaused), text.size()));
    EXPECT_EQ(fromPause, kIrisPaused + std::string(c.lastLine));
    EXPECT_EQ(occurrences(text, "Commend Transmit Error"), 2u) << text;
    EXPECT_TRUE(paused.empty()) << "the sweep ended before its first ramp pause";
    EXPECT_EQ(pauseSlices, 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, SweepPauseEnd, ::testing::Values(
    PauseEndCase{"PortSwitchedOff", PauseEnd::PortSwitchedOff, "\n Port not back: iris test pause ended \n"},
    PauseEndCase{"StopPressed",     PauseEnd::StopPressed,     "\n Port not back: iris test pause ended \n"},
    PauseEndCase{"QuitPressed",     PauseEnd::QuitPressed,     ""}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(IrisTest, SweepWithThePortClosedLogsEachFailedWriteAndItsFrame) {
    atEventProcessing(2, [this] { commit(iris(), IRIS_STOP); });
    runTest();
    std::string expected;
    for (int v : {0, 256, 512, 1023})
        for (const std::string &frame : {sweepFrames(v).substr(0, 29), sweepFrames(v).substr(30)})
            expected += std::string("Commend Transmit Error\n") + frameTrace(frame);
    EXPECT_EQ(log(), expected);
    EXPECT_TRUE(popups.empty());
}

}  // namespace
}  // namespace burnin_test
