// The application against the built-in simulated chain on a real pseudo-terminal: a
// frame goes out, and the camera's acknowledge and completion come back into the log.
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/simulation.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

class SimulatedChain : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        std::string error;
        path_ = startSimulatedChain(3, error);
        ASSERT_FALSE(path_.empty()) << error;
    }
    void TearDown() override {
        AppFixture::TearDown();
        stopSimulatedChain();
    }
    std::string path_;
};

TEST_F(SimulatedChain, PowerOnIsAcknowledgedAndCompleted) {
    connect();
    SetCtrlVal(mainPanel, MAIN_DEVICE, 2);
    int before = correct_counter;
    operate(mainPanel, MAIN_CAMPOWER, 1);
    ASSERT_TRUE(waitFor([before] { return correct_counter >= before + 1; }, 3000)) << log();
    ASSERT_TRUE(waitFor([this] { return log().find("A0 51 FF") != std::string::npos; }, 3000))
        << log();
    std::string text = log();
    EXPECT_NE(text.find("Send : 82  01  04  00  02  FF  \n"), std::string::npos) << text;
    EXPECT_LT(text.find("Send : 82"), text.find("A0 41 FF"));
}

TEST_F(SimulatedChain, AddressSetCountsTheCameras) {
    connect();
    commit(mainPanel, MAIN_ADDRESSSET);
    ASSERT_TRUE(waitFor([this] { return log().find("88 30 04 FF") != std::string::npos; }, 3000))
        << log();
    EXPECT_EQ(std::string(return_str, 11), "88 30 04 FF");
}

}  // namespace
