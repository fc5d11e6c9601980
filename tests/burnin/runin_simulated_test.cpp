// The multi-machine run-in against the simulated camera chain on a real pseudo-terminal,
// in real time; only the 0.1 s pause between polls is shortened.
#include <chrono>
#include <thread>

#include "app/quelvane.h"
#include "app/simulation.h"
#include "burnin/runin.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"
#include "tests/support/app_fixture.h"

namespace {

class RunInOnSimulatedChain : public support::AppFixture {
protected:
    void start(const sim::ChainConfig &config) {
        std::string error;
        ASSERT_FALSE(startSimulatedChain(config, error).empty()) << error;
        // A poll pause of 2 ms instead of 100 ms: the cameras answer within a few ms.
        platform::setDelayHandler([](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 50));
        });
        runIn_ = panel(PANEL_RUNIN);
        SetCtrlAttribute(runIn_, RUNIN_TIMER, ATTR_ENABLED, 0);  // ticks come from the test
        gs32RunIn_DevNum = 0;
        gs32_RunInStep = 0;
        gs32_RunInStepTicks = 0;
        gu8TimerExecFlag = 0;
        connect();
    }
    void TearDown() override {
        AppFixture::TearDown();
        stopSimulatedChain();
    }
    void tick() { RunIn_Timer_CB(runIn_, RUNIN_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0); }

    int runIn_ = 0;
};

sim::ChainConfig chainOf(int cameras) {
    sim::ChainConfig c;
    c.cameras = cameras;
    return c;
}

TEST_F(RunInOnSimulatedChain, CountsTheCamerasAndDrivesEachInTurn) {
    start(chainOf(3));
    operate(runIn_, RUNIN_CHECK, 0);
    ASSERT_EQ(gs32RunIn_DevNum, 3) << log();
    clearLog();
    tick();  // step 0 moves on to step 10
    tick();  // the first tick of step 10 sends kind 128 to every camera
    std::string text = log();
    size_t a = text.find("Send : 81  01  06  02  12  12  00  00  00  00  00  00  00  00  FF");
    size_t b = text.find("Send : 82  01  06  02");
    size_t c = text.find("Send : 83  01  06  02");
    ASSERT_NE(a, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(c, std::string::npos);
    EXPECT_LT(text.find("A0 41 FF"), b)
        << "camera 2's acknowledge is read before its frame is logged";
    EXPECT_EQ(text.find("TimOut"), std::string::npos) << text;
    EXPECT_EQ(text.find("ErrID"), std::string::npos) << text;
    EXPECT_EQ(gs32_RunInStep, 10);
    EXPECT_EQ(gs32_RunInStepTicks, 1);
    int shownCount = 0, shownStep = 0;
    GetCtrlVal(runIn_, RUNIN_COUNT, shownCount);
    GetCtrlVal(runIn_, RUNIN_STEP, shownStep);
    EXPECT_EQ(shownCount, 3);
    EXPECT_EQ(shownStep, 10);
}

TEST_F(RunInOnSimulatedChain, ReportsASilentCameraAndOneAnsweringWithAnotherHeader) {
    sim::ChainConfig config = chainOf(3);
    config.faults[1].silent = true;     // camera 2
    config.faults[2].wrongAddress = 1;  // camera 3 answers as camera 1
    start(config);
    operate(runIn_, RUNIN_CHECK, 0);
    ASSERT_EQ(gs32RunIn_DevNum, 3) << log();
    clearLog();
    tick();
    tick();
    std::string text = log();
    EXPECT_NE(text.find("\n TimOut: Original: A0 Reply: "), std::string::npos) << text;
    EXPECT_NE(text.find("\n ErrID: Original: B0 Reply: 90 \n\n Idx:0 -- 90 \n\n Idx:1 -- 41 \n\n "
                        "Idx:2 -- FF \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Original: 90"), std::string::npos) << "camera 1 answered for itself";
}

// A move takes the simulated camera about 0.4 s; positions sent back to back find it
// busy: the second is taken on socket 2, the third finds both sockets busy.
TEST_F(RunInOnSimulatedChain, BusyCameraAnswersOnSocket2ThenWithBufferFull) {
    start(chainOf(1));
    clearLog();
    RunIn_SendCmd(1, 129);
    RunIn_SendCmd(1, 130);
    RunIn_SendCmd(1, 129);
    std::string text = log();
    size_t first = text.find("90 41 FF");
    size_t second = text.find("90 42 FF");
    size_t third = text.find("90 60 03 FF");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, second) << text;
    EXPECT_LT(second, third) << text;
    EXPECT_NE(text.find("\n Error: Original: 90 Reply: 60 03 (buffer full) \n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("TimOut"), std::string::npos) << text;
}

}  // namespace
