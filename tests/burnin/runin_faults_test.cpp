#include "app/quelvane.h"
#include "burnin/runin.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "resources/runin_panel.h"
#include "tests/burnin/burnin_fixture.h"

namespace burnin_test {
namespace {

// What one camera's command costs when nothing can go out: the failed write, the
// time-out after the whole budget, and still the frame.
std::string failedCommand(int address, const char *leftInCollector) {
    char timeout[64];
    std::snprintf(timeout, sizeof timeout, "\n TimOut: Original: %02X Reply: %s \n",
                  0x80 + 16 * address, leftInCollector);
    return std::string("Commend Transmit Error\n") + timeout + frameTrace(centreFrame(address));
}

using RunInFaults = BurninFixture;

TEST_F(RunInFaults, PortClosedUnderTheRunInLogsEachFailureAndGoesOn) {
    connect();
    countThreeCameras();
    tick();  // step 0
    disconnect();
    chain->lineDead = true;
    size_t before = chain->requested.size();
    tick();
    EXPECT_EQ(log(),
              failedCommand(1, "none") + failedCommand(2, "none") + failedCommand(3, "none"));
    EXPECT_EQ(chain->requested.size() - before, 3u * 99u);
    EXPECT_EQ(gs32_RunInStepTicks, 1);
    EXPECT_EQ(gu8TimerExecFlag, 0);
    EXPECT_TRUE(popups.empty());
}

TEST_F(RunInFaults, DeviceVanishingMidWaitClosesThePortOnceAndTheRunInGoesOn) {
    connect();
    countThreeCameras();
    tick();  // step 0
    // Camera 1 acknowledges; the far end of the line goes away while camera 2 is
    // awaited.
    chain->script({acknowledge("90 41 FF"), silence(99)});
    chain->atEachPause = [this](int wait, int pause) {
        if (wait != 1 || pause != 1) return;
        chain->lineDead = true;
        pty().closeMaster();
    };
    tick();  // step 10, first tick
    std::string text = log();
    const std::string lost = "\nComPort 1 lost";
    ASSERT_NE(text.find(lost), std::string::npos) << text;
    EXPECT_EQ(text.find(lost), text.rfind(lost)) << "the loss is told once";
    EXPECT_EQ(ConnectStatus, 0);
    int switchOn = 1;
    GetCtrlVal(mainPanel, MAIN_CONNECT, switchOn);
    EXPECT_EQ(switchOn, 0);
    // Camera 1 was answered; camera 2's frame went out, its wait ran out; camera 3's
    // write failed.
    EXPECT_EQ(text.substr(0, text.find(lost)), readLine("90 41 FF") + frameTrace(centreFrame(1)));
    std::string after = text.substr(text.find('\n', text.find(lost) + 1) + 1);
    EXPECT_EQ(after, "\n TimOut: Original: A0 Reply: none \n" + frameTrace(centreFrame(2)) +
                         failedCommand(3, "none"));

    // The next steps go on logging failures; each tick returns after its budgets.
    clearLog();
    size_t before = chain->requested.size();
    for (int t = 0; t < 5; ++t)
        tick();  // the rest of step 10, then step 11's first tick
    EXPECT_EQ(gs32_RunInStep, 11);
    EXPECT_EQ(chain->requested.size() - before, 3u * 99u);
    std::string left = log();
    for (int address = 1; address <= 3; ++address) {
        std::string frame = frameTrace("8" + std::to_string(address) +
                                       " 01 06 02 12 12 0F 0D 04 0B 00 00 00 00 FF");
        EXPECT_NE(left.find(frame), std::string::npos) << address;
    }
    size_t errors = 0;
    for (size_t at = left.find("Commend Transmit Error"); at != std::string::npos;
         at = left.find("Commend Transmit Error", at + 1))
        ++errors;
    EXPECT_EQ(errors, 3u);
    EXPECT_EQ(left.find(lost), std::string::npos);
}

}  // namespace
}  // namespace burnin_test
