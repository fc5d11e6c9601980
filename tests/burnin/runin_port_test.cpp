// The run-in when the port goes away under it or the program quits during a wait.
#include "app/quelvane.h"
#include "burnin/runin.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/burnin/burnin_fixture.h"

namespace burnin_test {
namespace {

constexpr const char *kPaused = "\n Port lost: run-in paused until it is back \n";
constexpr const char *kResumed = "\n Port back: run-in resumed \n";
constexpr const char *kBack = "\nComPort 1 back: port reopened\n";
constexpr const char *kNotBack = "\n Port not back: run-in pause ended \n";

// The log from the first line of the pause on.
std::string fromPause(const std::string &text) {
    size_t at = text.find(kPaused);
    return at == std::string::npos ? "(no pause) " + text : text.substr(at);
}

class RunInPort : public BurninFixture {
protected:
    // Three cameras counted, step 0 done; camera 1 acknowledges, and the far end of the
    // line hangs up while camera 2's acknowledge is awaited.
    void loseDuringSecondWait() {
        connect();
        countThreeCameras();
        tick();  // step 0
        watching = true;
        chain->script({acknowledge("90 41 FF"), silence(1000)});
        chain->atEachPause = [this](int wait, int pause) {
            if (wait == 1 && pause == 1) loseLine();
        };
    }
    void quit() {
        atEventProcessing(1, [this] { commit(mainPanel, MAIN_QUIT); });
    }
    const std::string beforeLoss = readLine("90 41 FF") + frameTrace(centreFrame(1));
};

TEST_F(RunInPort, PausesWhileThePortIsLostAndGoesOnWhenItIsBack) {
    loseDuringSecondWait();
    whilePaused = [this](int slice) {
        if (slice == 1) {
            postTick();  // the timer goes on ticking during the pause
            postTick();
        }
        if (slice == 5) {
            bringLineBack();
            chain->script({acknowledge("B0 41 FF")});
            chain->answerNow("A0 41 FF");
        }
    };
    tick();  // step 10's first tick
    std::string text = log();
    ASSERT_EQ(text.substr(0, beforeLoss.size()), beforeLoss) << text;
    EXPECT_EQ(occurrences(text, "\nComPort 1 lost"), 1u) << text;
    // Camera 2's acknowledge is read by the receive callback during the pause's last event
    // processing, before the wait polls again.
    EXPECT_EQ(fromPause(text), kPaused + std::string(kBack) + readLine("A0 41 FF") + kResumed +
                                   frameTrace(centreFrame(2)) + readLine("B0 41 FF") +
                                   frameTrace(centreFrame(3)));
    EXPECT_EQ(pauseSlices, 5);
    ASSERT_EQ(chain->frames.size(), 3u);
    EXPECT_EQ(hexOf(chain->frames[2]), centreFrame(3));
    EXPECT_EQ(gs32_RunInStep, 10);
    EXPECT_EQ(gs32_RunInStepTicks, 1) << "ticks during the pause are not counted";
    EXPECT_EQ(gu8TimerExecFlag, 0);
}

// The operator switched the port off while it was lost: the link stops watching, and the
// run-in gives up this step's cameras instead of writing into the closed port.
TEST_F(RunInPort, PortSwitchedOffDuringThePauseEndsTheStepsSending) {
    loseDuringSecondWait();
    whilePaused = [this](int slice) {
        if (slice == 3) watching = false;
    };
    tick();
    std::string text = log();
    EXPECT_EQ(fromPause(text), kPaused + std::string(kNotBack) + frameTrace(centreFrame(2)));
    EXPECT_EQ(chain->frames.size(), 2u);
    EXPECT_EQ(occurrences(text, "Commend Transmit Error"), 0u) << text;
    EXPECT_EQ(gs32_RunInStepTicks, 1);
    EXPECT_EQ(gu8TimerExecFlag, 0);
}

TEST_F(RunInPort, QuitDuringThePauseEndsTheRunInSilently) {
    loseDuringSecondWait();
    whilePaused = [this](int slice) {
        if (slice == 2) quit();
    };
    tick();
    EXPECT_EQ(fromPause(log()), kPaused + frameTrace(centreFrame(2)));
    EXPECT_EQ(chain->frames.size(), 2u);
    EXPECT_TRUE(platform::quitRequested());
}

TEST_F(RunInPort, StepWhileThePortIsLostWaitsForItBeforeTheFirstCamera) {
    connect();
    countThreeCameras();
    tick();  // step 0
    loseLine();
    ASSERT_TRUE(waitFor([] { return ConnectStatus == 0; }));
    clearLog();
    watching = true;
    whilePaused = [this](int slice) {
        if (slice == 2) bringLineBack();
    };
    chain->script({acknowledge("90 41 FF"), acknowledge("A0 41 FF"), acknowledge("B0 41 FF")});
    tick();
    EXPECT_EQ(log(), kPaused + std::string(kBack) + kResumed + readLine("90 41 FF") +
                         frameTrace(centreFrame(1)) + readLine("A0 41 FF") +
                         frameTrace(centreFrame(2)) + readLine("B0 41 FF") +
                         frameTrace(centreFrame(3)));
    EXPECT_EQ(chain->frames.size(), 3u);
}

// Quit pressed while camera 1's acknowledge is awaited: the wait ends at its next poll
// with no failure line, and the remaining cameras get nothing.
TEST_F(RunInPort, QuitDuringAWaitEndsTheRunInAtTheNextPoll) {
    connect();
    countThreeCameras();
    tick();  // step 0
    chain->script({silence(99)});
    chain->atEachPause = [this](int wait, int pause) {
        if (wait == 0 && pause == 3) quit();
    };
    tick();
    EXPECT_EQ(log(), frameTrace(centreFrame(1)));
    EXPECT_EQ(chain->frames.size(), 1u);
    EXPECT_EQ(chain->pausesPerWait, std::vector<int>{3});
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_EQ(gu8TimerExecFlag, 0);
}

}  // namespace
}  // namespace burnin_test
