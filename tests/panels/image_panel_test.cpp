/*
 * Commits each image panel control with the port open, where nothing may be sent, logged or popped
 * up, and with it closed, where each must show the connection error.
 */
#include "resources/image_panel.h"
#include "tests/support/app_fixture.h"

namespace {

constexpr int kImageControls[] = {IMAGE_APPLY, IMAGE_RESET, IMAGE_EFFECT_APPLY, IMAGE_EFFECT_CLEAR};

class ImagePanel : public support::AppFixture {};

TEST_F(ImagePanel, CommitsWithThePortOpenPutNothingOnTheLineOrInTheLog) {
    connect();
    clearLog();
    for (int control : kImageControls) commit(panel(PANEL_IMAGE), control);
    EXPECT_EQ(support::hexOf(sentQuiet(50)), "");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

TEST_F(ImagePanel, CommitsWithThePortClosedShowTheError) {
    for (int control : kImageControls) {
        // Cleared for each control, because the comparison expects exactly one popup.
        popups.clear();
        commit(panel(PANEL_IMAGE), control);
        EXPECT_EQ(popups, (std::vector<support::Popup>{{"Error", "ComPort not Connect!!!\n"}}))
            << "control " << control;
    }
    EXPECT_EQ(support::hexOf(sentQuiet(30)), "");
}

}  // namespace
