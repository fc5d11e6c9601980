// The application against the built-in simulated chain on a real pseudo-terminal: a
// frame goes out, and the camera's acknowledge and completion come back into the log.
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/simulation.h"
#include "platform/ui.h"
#include "resources/chip_panel.h"
#include "resources/inquiry_panel.h"
#include "resources/main_panel.h"
#include "resources/panel_ids.h"
#include "resources/zoom_panel.h"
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

struct FamilyCase {
    const char *name;
    int panel;
    int control;
    const char *sent;     // the frame's trace line
    const char *answers;  // what camera 1 sends back, as logged
};

void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class SimulatedFamilies : public SimulatedChain, public ::testing::WithParamInterface<FamilyCase> {};

// One control of each frame family, pressed with camera 1 powered on: the frame goes out
// and the camera's answer comes back into the log.
TEST_P(SimulatedFamilies, AnswerInTheLog) {
    const FamilyCase &c = GetParam();
    connect();
    operate(mainPanel, MAIN_CAMPOWER, 1);
    ASSERT_TRUE(waitFor([this] { return log().find("90 51 FF") != std::string::npos; }, 3000));
    clearLog();
    commit(panel(c.panel), c.control);
    ASSERT_TRUE(waitFor([this, &c] { return log().find(c.answers) != std::string::npos; }, 3000))
        << log();
    EXPECT_NE(log().find(c.sent), std::string::npos) << log();
    EXPECT_LT(log().find(c.sent), log().find(c.answers));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Families, SimulatedFamilies, ::testing::Values(
    FamilyCase{"CameraCommand",  PANEL_ZOOM,    ZOOM_TELE,      "Send : 81  01  04  07  02  FF", "90 51 FF"},
    FamilyCase{"PanTilt",        PANEL_PANTILT, PT_HOME,        "Send : 81  01  06  04  FF", "90 51 FF"},
    FamilyCase{"Inquiry",        PANEL_INQUIRY, INQ_ZOOM_POS,   "Send : 81  09  04  47  FF", "90 50 00 00 00 00 FF"},
    FamilyCase{"ChipRegisters",  PANEL_CHIP,    CHIP_CMD08,     "Send : 81  99  CC  08  FF", "90 51 FF"},
    FamilyCase{"TestFrame",      PANEL_CHIP,    CHIP_TEST_SEND, "Send : 81  01  05  04  00  00  00  FF", "90 51 FF"},
    FamilyCase{"InterfaceClear", PANEL_MAIN,    MAIN_CLEARBUF,  "Send : 81  01  00  01  FF", "90 50 FF"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
