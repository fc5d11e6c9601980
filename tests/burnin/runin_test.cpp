/*
 * Drives the run-in against a scripted camera chain and compares the frames sent, the pauses of
 * each wait and the exact log text. A test connects, clears the log, queues the answers, then
 * presses a button, ticks the timer or calls RunIn_SendCmd directly. The device check leaves the
 * camera count in a global, and the ticks use that count to send each step's position to the
 * cameras in turn. The step, its tick count and the timer's busy flag are globals as well, so
 * tests set and read them directly.
 */
#include "burnin/runin.h"

#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/runin_panel.h"
#include "tests/burnin/burnin_fixture.h"

namespace burnin_test {
namespace {

// This trace is logged before the answer's bytes, while a position frame is logged only after its
// wait has ended.
constexpr const char *kAddressSetTrace =
    "\n===============  Address Set  ===============\nSend : 88  30  01  FF\n";
using RunIn = BurninFixture;

// ---- device check -------------------------------------------------------------------

struct CheckCase {
    const char *name;
    Answer answer;
    int countAfter;       // the count before is 5
    int pauses;           // pauses the check took
    std::string outcome;  // the check's lines after the bytes received
};

// A check without a usable answer logs the reason first and then the count of zero, so two lines
// are expected.
const std::string kNoCamera =
    "\n Device check: no camera answered \n\n Device check: 0 camera(s) \n";
// The closing line of a check, which also follows the reason when an implausible answer is counted
// as zero.
std::string counted(int cameras) {
    return "\n Device check: " + std::to_string(cameras) + " camera(s) \n";
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.name;
}

class DeviceCheck : public RunIn, public ::testing::WithParamInterface<CheckCase> {};

// The count is the third byte of the answer less one: 88 30 04 FF gives 3 cameras. Seven is
// accepted, while 88 30 09 FF gives 8, which is refused and counted as 0.
TEST_P(DeviceCheck, TakesTheCountFromTheAddressSetAnswer) {
    const CheckCase &c = GetParam();
    connect();
    clearLog();
    // No case expects 5, so a check that left the old count in place would fail here.
    gs32RunIn_DevNum = 5;
    chain->script({c.answer});
    commit(runin(), RUNIN_CHECK);
    EXPECT_EQ(gs32RunIn_DevNum, c.countAfter);
    ASSERT_EQ(chain->frames.size(), 1u);
    EXPECT_EQ(hexOf(chain->frames[0]), "88 30 01 FF");
    // There is a single wait. An answer on the first poll costs one pause, and silence ends the
    // wait after four.
    EXPECT_EQ(chain->pausesPerWait, std::vector<int>{c.pauses});
    std::string received = c.answer.bytes.empty() ? "" : readLine(hexOf(c.answer.bytes));
    EXPECT_EQ(log(), kAddressSetTrace + received + c.outcome);
    EXPECT_TRUE(popups.empty());
    // Starting from -1, which no case expects, keeps a display that was not read from passing as a
    // count.
    int shown = -1;
    GetCtrlVal(runin(), RUNIN_COUNT, shown);
    EXPECT_EQ(shown, c.countAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, DeviceCheck, ::testing::Values(
    CheckCase{"ThreeCameras",     acknowledge("88 30 04 FF"), 3, 1, counted(3)},
    CheckCase{"OneCamera",        acknowledge("88 30 02 FF"), 1, 1, counted(1)},
    CheckCase{"SevenCameras",     acknowledge("88 30 08 FF"), 7, 1, counted(7)},
    // a failed check counts no camera, so the run-in stops driving the earlier ones
    CheckCase{"NoCamera",         acknowledge("88 30 01 FF"), 0, 1, kNoCamera},
    CheckCase{"EightCameras",     acknowledge("88 30 09 FF"), 0, 1,
              "\n Device check: implausible count 8 \n" + counted(0)},
    // an acknowledge of an earlier command does not end the wait for the answer
    CheckCase{"AnAcknowledge",    {hex("90 41 FF"), 1, 4, false}, 0, 4, kNoCamera},
    CheckCase{"AnError",          {hex("90 60 03 FF"), 1, 4, false}, 0, 4, kNoCamera},
    CheckCase{"NoAnswer",         silence(4),                 0, 4, kNoCamera},
    CheckCase{"AnswerOnLastPoll", onLastPoll("88 30 04 FF", 4), 3, 4, counted(3)}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RunIn, DeviceCheckWithThePortClosedOnlyShowsTheError) {
    // With the port closed the count stays at 2, unlike a check that was sent and got no answer,
    // which sets it to 0.
    gs32RunIn_DevNum = 2;
    commit(runin(), RUNIN_CHECK);
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}));
    EXPECT_EQ(gs32RunIn_DevNum, 2);
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(chain->requested.empty());
}

// Only a commit of the button starts a check, so a right click must leave both the line and the
// log untouched.
TEST_F(RunIn, RightClickOnTheCheckButtonChecksNothing) {
    connect();
    clearLog();
    rightClick(runin(), RUNIN_CHECK);
    EXPECT_EQ(hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
}

// ---- one step's commands ------------------------------------------------------------

TEST_F(RunIn, FirstTickOfAStepSendsToEachCameraAfterTheLastOnesWait) {
    connect();
    countThreeCameras();
    // One answer is queued for each camera. The first byte is hex 80 plus 16 times the address, so
    // cameras 1, 2 and 3 answer with 90, A0 and B0.
    chain->script({acknowledge("90 41 FF"), acknowledge("A0 41 FF"), acknowledge("B0 41 FF")});
    tick();  // step 0: nothing
    EXPECT_TRUE(chain->frames.empty());
    EXPECT_EQ(gs32_RunInStep, 10);
    tick();  // first tick of step 10
    // The assertion stops the test if frames are missing, since the lines below index three of
    // them.
    ASSERT_EQ(chain->frames.size(), 3u)
        << chain->requested.size() << " " << chain->pausesPerWait.size();
    EXPECT_EQ(hexOf(chain->frames[0]), centreFrame(1));
    EXPECT_EQ(hexOf(chain->frames[1]), centreFrame(2));
    EXPECT_EQ(hexOf(chain->frames[2]), centreFrame(3));
    EXPECT_FALSE(chain->overlapped) << "a frame went out before the previous wait ended";
    EXPECT_EQ(chain->pausesPerWait, (std::vector<int>{1, 1, 1}));
    // Each camera's received bytes come before its own frame trace, because the frame is logged
    // once its wait is over.
    EXPECT_EQ(log(), readLine("90 41 FF") + frameTrace(centreFrame(1)) + readLine("A0 41 FF") +
                         frameTrace(centreFrame(2)) + readLine("B0 41 FF") +
                         frameTrace(centreFrame(3)));
    EXPECT_EQ(gs32_RunInStepTicks, 1);
    EXPECT_EQ(gu8TimerExecFlag, 0);
}

// ---- frames of the kinds ------------------------------------------------------------

struct KindCase {
    const char *name;
    // The address is added to hex 80 for the first byte of the frame, so address 3 gives 83.
    int address;
    int kind;
    // The last eight bytes before FF carry two positions, one hex digit per byte. 0F 0D 04 0B is
    // FD4B, or -693 as a signed 16-bit number, and 00 02 0B 05 is 02B5, or 693, the same distance
    // the other way.
    const char *frame;
};

class Kinds : public RunIn, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, AreAbsolutePositionFramesAtSpeed12) {
    const KindCase &c = GetParam();
    connect();
    clearLog();
    char header[16];
    // The reply must carry the header of the camera addressed, or it would be logged as a wrong
    // one: address 7 gives F0.
    std::snprintf(header, sizeof header, "%02X 41 FF", 0x80 + 16 * c.address);
    chain->script({acknowledge(header)});
    RunIn_SendCmd(c.address, c.kind);
    ASSERT_EQ(chain->frames.size(), 1u);
    EXPECT_EQ(hexOf(chain->frames[0]), c.frame);
    EXPECT_EQ(log(), readLine(header) + frameTrace(c.frame));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Positions, Kinds, ::testing::Values(
    KindCase{"Centre",          1, 128, "81 01 06 02 12 12 00 00 00 00 00 00 00 00 FF"},
    KindCase{"Left",            3, 129, "83 01 06 02 12 12 0F 0D 04 0B 00 00 00 00 FF"},
    KindCase{"LeftUp",          2, 130, "82 01 06 02 12 12 0F 0D 04 0B 00 00 0F 0F FF"},
    KindCase{"Right",           4, 131, "84 01 06 02 12 12 00 02 0B 05 00 00 00 00 FF"},
    KindCase{"RightDown",       7, 132, "87 01 06 02 12 12 00 02 0B 05 0F 0F 0A 0C FF"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// ---- judging the acknowledge ---------------------------------------------------------

struct JudgeCase {
    const char *name;
    int address;
    Answer answer;
    const char *leftInCollector;  // byte 0 of the collector before the wait
    // An answer on the first poll takes 1 pause; a command without a usable answer gives up after
    // 99.
    int pauses;
    std::string judgement;  // log lines between the received bytes and the frame
};

void PrintTo(const JudgeCase &c, std::ostream *os) {
    *os << c.name;
}

class Judgement : public RunIn, public ::testing::WithParamInterface<JudgeCase> {};

// The header is judged before the content, so an error from camera 2 while camera 1 is waited for
// is logged as ErrID and not as Error. Either acknowledge socket, 41 or 42, passes without a line.
// A completion does not end the wait, which then runs into the time-out.
TEST_P(Judgement, IsLoggedBeforeTheFrame) {
    const JudgeCase &c = GetParam();
    connect();
    clearLog();
    // This plants a byte as if left by an earlier message. In the silent case it is C7, and the
    // log must still say "none".
    u8ReplyBuf[0] = hex(c.leftInCollector)[0];
    chain->script({c.answer});
    RunIn_SendCmd(c.address, 130);
    // The cases use addresses 1 and 2 only, and the kind is fixed, so the two expected frames
    // differ just in their first byte.
    std::string frame = c.address == 1 ? "81 01 06 02 12 12 0F 0D 04 0B 00 00 0F 0F FF"
                                       : "82 01 06 02 12 12 0F 0D 04 0B 00 00 0F 0F FF";
    ASSERT_EQ(chain->frames.size(), 1u);
    EXPECT_EQ(hexOf(chain->frames[0]), frame);
    EXPECT_EQ(chain->pausesPerWait, std::vector<int>{c.pauses});
    std::string received = c.answer.bytes.empty() ? "" : readLine(hexOf(c.answer.bytes));
    EXPECT_EQ(log(), received + c.judgement + frameTrace(frame));
}

// Builds the expected dump with one line per received byte, counted from 0: "90 41" gives Idx:0
// with 90 and Idx:1 with 41.
std::string indexLines(const std::string &bytes) {
    std::string out;
    int i = 0;
    for (uint8_t b : hex(bytes)) {
        char line[32];
        std::snprintf(line, sizeof line, "\n Idx:%d -- %02X \n", i++, b);
        out += line;
    }
    return out;
}
const std::string kIndexLines90 = indexLines("90 41 FF");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, Judgement, ::testing::Values(
    JudgeCase{"OwnAcknowledge",   2, acknowledge("A0 41 FF"), "00", 1, ""},
    // the camera took the command on its second socket (still busy with the last move)
    JudgeCase{"OwnAckSocket2",    2, acknowledge("A0 42 FF"), "00", 1, ""},
    JudgeCase{"OtherCamerasAck",  2, acknowledge("90 41 FF"), "00", 1,
              "\n ErrID: Original: A0 Reply: 90 \n" + kIndexLines90},
    JudgeCase{"OtherCamerasError",1, acknowledge("A0 60 03 FF"), "00", 1,
              "\n ErrID: Original: 90 Reply: A0 \n" + indexLines("A0 60 03 FF")},
    JudgeCase{"BufferFull",       1, acknowledge("90 60 03 FF"), "00", 1,
              "\n Error: Original: 90 Reply: 60 03 (buffer full) \n" + indexLines("90 60 03 FF")},
    JudgeCase{"SyntaxError",      2, acknowledge("A0 60 02 FF"), "00", 1,
              "\n Error: Original: A0 Reply: 60 02 (syntax) \n" + indexLines("A0 60 02 FF")},
    JudgeCase{"NotExecutable",    1, acknowledge("90 61 41 FF"), "00", 1,
              "\n Error: Original: 90 Reply: 61 41 (not executable) \n" + indexLines("90 61 41 FF")},
    JudgeCase{"Cancelled",        1, acknowledge("90 62 04 FF"), "00", 1,
              "\n Error: Original: 90 Reply: 62 04 (cancelled) \n" + indexLines("90 62 04 FF")},
    // nothing arrived: the byte left in the collector from an earlier message is not shown
    JudgeCase{"Silent",           1, silence(99), "C7", 99, "\n TimOut: Original: 90 Reply: none \n"},
    JudgeCase{"AckOnLastPoll",    1, onLastPoll("90 41 FF", 99), "00", 99, ""},
    JudgeCase{"ErrorOnLastPoll",  1, onLastPoll("90 60 03 FF", 99), "00", 99,
              "\n Error: Original: 90 Reply: 60 03 (buffer full) \n" + indexLines("90 60 03 FF")},
    // a completion alone answers an earlier command, not this one
    JudgeCase{"CompletionOnly",   1, {hex("90 51 FF"), 1, 99, false}, "00", 99,
              "\n TimOut: Original: 90 Reply: none \n"},
    JudgeCase{"UnfinishedMessage",1, {hex("90 41"), 1, 99, false}, "00", 99,
              "\n TimOut: Original: 90 Reply: 90 \n" + indexLines("90 41")}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// ---- the step machine ----------------------------------------------------------------

TEST_F(RunIn, BeforeAnyCheckTicksAdvanceTheStepsAndLogNothing) {
    // With no camera counted the steps still advance. Each entry is the step after a tick, so step
    // 10 shows four more times before its fifth tick moves on to 11. Step 16 leads back to 11,
    // which means step 10 runs only once.
    connect();
    clearLog();
    // clang-format off
    const int expected[] = {10,                       // step 0 moves at once
                            10, 10, 10, 10, 11,       // step 10: five ticks
                            11, 11, 12,  12, 13,  13, 14,  14, 14, 15,  15, 16,  16, 11,
                            11, 11, 12};
    // clang-format on
    std::vector<int> steps;
    for (size_t i = 0; i < std::size(expected); ++i) {
        tick();
        steps.push_back(gs32_RunInStep);
    }
    EXPECT_EQ(steps, std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(log(), "");
    EXPECT_EQ(hexOf(sentQuiet(50)), "");
    EXPECT_TRUE(chain->requested.empty());
}

// Follows the machine through one full round and back into step 11, checking on every tick whether
// a frame may go out.
TEST_F(RunIn, EachStepSendsItsPositionOnItsFirstTickOnly) {
    connect();
    // The count is set by hand, so no Address Set frame precedes the position frames.
    gs32RunIn_DevNum = 1;
    // step: 0, 10 (5), 11 (3), 12 (2), 13 (2), 14 (3), 15 (2), 16 (2), 11
    const int ticksOfSteps[] = {1, 5, 3, 2, 2, 3, 2, 2, 1};
    // The entries run parallel to ticksOfSteps. The first is empty because step 0 sends nothing.
    const char *kinds[] = {"",
                           "00 00 00 00 00 00 00 00",
                           "0F 0D 04 0B 00 00 00 00",
                           "0F 0D 04 0B 00 00 0F 0F",
                           "0F 0D 04 0B 00 00 00 00",
                           "00 02 0B 05 00 00 00 00",
                           "00 02 0B 05 0F 0F 0A 0C",
                           "00 02 0B 05 00 00 00 00",
                           "0F 0D 04 0B 00 00 00 00"};
    for (size_t s = 0; s < std::size(ticksOfSteps); ++s) {
        for (int t = 0; t < ticksOfSteps[s]; ++t) {
            size_t before = chain->frames.size();
            chain->script({acknowledge("90 41 FF")});
            tick();
            // Step 0 is left out by s > 0; in the other steps just the tick with t equal to 0
            // sends.
            bool first = t == 0 && s > 0;
            // Comparing the size on every tick catches a frame repeated later in a step as well as
            // one that is missing.
            ASSERT_EQ(chain->frames.size(), before + (first ? 1 : 0))
                << "step " << s << " tick " << t;
            if (!first) continue;
            EXPECT_EQ(hexOf(chain->frames.back()),
                      "81 01 06 02 12 12 " + std::string(kinds[s]) + " FF");
        }
    }
    // The ninth entry ran a single tick, so the machine stands in step 11 again with one tick
    // counted.
    EXPECT_EQ(gs32_RunInStep, 11);
    EXPECT_EQ(gs32_RunInStepTicks, 1);
}

// A wait lets timer events through, so a tick can arrive while another is still sending. Such a
// tick logs one line and must change neither the step nor its tick count.
TEST_F(RunIn, TicksDuringAWaitAreRefusedAndNotCounted) {
    connect();
    countThreeCameras();
    tick();  // step 0
    chain->script({acknowledge("90 41 FF"), acknowledge("A0 41 FF"), acknowledge("B0 41 FF")});
    // Waits are numbered from 0, so wait 1 is camera 2's. Its answer takes one pause, so the two
    // ticks are posted just once.
    chain->atEachPause = [](int wait, int) {
        if (wait != 1) return;
        postTick();  // two ticks of the timer during camera 2's wait
        postTick();
    };
    tick();
    const std::string reentry = kTimerReentryLine;
    // Both refused ticks are logged between camera 1's frame and camera 2's answer, and camera 3
    // is still served afterwards.
    EXPECT_EQ(log(), readLine("90 41 FF") + frameTrace(centreFrame(1)) + reentry + reentry +
                         readLine("A0 41 FF") + frameTrace(centreFrame(2)) + readLine("B0 41 FF") +
                         frameTrace(centreFrame(3)));
    EXPECT_EQ(gs32_RunInStep, 10);
    EXPECT_EQ(gs32_RunInStepTicks, 1);
    // The flag has to be clear again after the outer tick, or every later tick would be refused
    // and the steps would stop.
    EXPECT_EQ(gu8TimerExecFlag, 0);
}

// The timer of the resource runs from the start; its ticks reach the run-in through the
// event loop and move the cameras once a check has counted them.
TEST_F(RunIn, ItsTimerRunsTheStepsOnceACheckHasCountedTheCameras) {
    // This reads the description from the resource, not the live control, whose interval and
    // enabled state the test sets itself below.
    const platform::ControlDesc *timer =
        platform::UiRegistry::instance().control(runin(), RUNIN_TIMER)->desc;
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->intervalMs, kRunInTickMs);
    connect();
    chain->script({acknowledge("88 30 02 FF")});
    commit(runin(), RUNIN_CHECK);
    ASSERT_EQ(gs32RunIn_DevNum, 1);
    for (int i = 0; i < 4; ++i)
        chain->script({acknowledge("90 41 FF")});
    SetCtrlAttribute(runin(), RUNIN_TIMER, ATTR_INTERVAL, 2);
    SetCtrlAttribute(runin(), RUNIN_TIMER, ATTR_ENABLED, 1);
    // The third frame needs seven ticks: one for step 0, five for step 10, and the first of step
    // 11. The interval of 2 ms keeps that short.
    bool moved = waitFor([&] { return chain->frames.size() >= 3; }, 5000);
    // The timer is switched off before the assertion, which may leave the test, so it is stopped
    // on either outcome.
    SetCtrlAttribute(runin(), RUNIN_TIMER, ATTR_ENABLED, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(hexOf(chain->frames[0]), "88 30 01 FF");
    EXPECT_EQ(hexOf(chain->frames[1]), centreFrame(1));
    EXPECT_EQ(hexOf(chain->frames[2]), "81 01 06 02 12 12 0F 0D 04 0B 00 00 00 00 FF");
}

}  // namespace
}  // namespace burnin_test
