// Controls by number: values, attributes and the operator's commit through real widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

class Controls : public support::AppFixture {};

// In this test's main window: the window of a test before may not be gone yet (its widgets go
// at a turn of an event loop), and the order of the top-level windows is no promise.
template <typename W>
W *widget(const char *objectName) {
    platform::PanelRec *main = platform::UiRegistry::instance().panel(mainPanel);
    return main && main->widget ? main->widget->findChild<W *>(objectName) : nullptr;
}

TEST_F(Controls, CodeSetsValuesWithoutCommitting) {
    SetCtrlVal(mainPanel, MAIN_CONNECT, 1);  // no callback: the port stays closed
    EXPECT_EQ(ConnectStatus, 0);
    int v = 0;
    GetCtrlVal(mainPanel, MAIN_CONNECT, v);
    EXPECT_EQ(v, 1);
}

TEST_F(Controls, RingValuesAndIndexes) {
    EXPECT_EQ(SetCtrlVal(mainPanel, MAIN_BAUDRATE, 57600), 0);
    int index = -1, value = 0;
    GetCtrlIndex(mainPanel, MAIN_BAUDRATE, index);
    EXPECT_EQ(index, 3);
    SetCtrlIndex(mainPanel, MAIN_BAUDRATE, 4);
    GetCtrlVal(mainPanel, MAIN_BAUDRATE, value);
    EXPECT_EQ(value, 115200);
    EXPECT_LT(SetCtrlVal(mainPanel, MAIN_BAUDRATE, 4800), 0);  // not an item
}

TEST_F(Controls, AttributesDimHideAndBound) {
    SetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_DIMMED, 1);
    int dimmed = 0;
    GetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_DIMMED, dimmed);
    EXPECT_EQ(dimmed, 1);
    SetCtrlAttribute(mainPanel, MAIN_COMPORT, ATTR_MAX_VALUE, 8);
    SetCtrlVal(mainPanel, MAIN_COMPORT, 20);
    int port = 0;
    GetCtrlVal(mainPanel, MAIN_COMPORT, port);
    EXPECT_EQ(port, 8);
    SetCtrlAttribute(mainPanel, MAIN_QUIT, ATTR_VISIBLE, 0);
    int visible = 1;
    GetCtrlAttribute(mainPanel, MAIN_QUIT, ATTR_VISIBLE, visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(Controls, UnknownControlsAreErrors) {
    int v = 0;
    EXPECT_LT(GetCtrlVal(mainPanel, 999, v), 0);
    EXPECT_LT(SetCtrlVal(12345, MAIN_COMPORT, 1), 0);
}

TEST_F(Controls, ClickingAButtonCommits) {
    auto *button = widget<QPushButton>("main.clearbuf");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);  // ClearBuf ran its guard: the port is closed
    EXPECT_EQ(popups[0], (support::Popup{"Error", "ComPort not Connect!!!\n"}));
}

TEST_F(Controls, ConfirmingANumericCommitsAndTypingDoesNot) {
    SetCtrlAttribute(mainPanel, MAIN_DEVICE, ATTR_MIN_VALUE, 0);
    auto *box = widget<QSpinBox>("main.device");
    ASSERT_NE(box, nullptr);
    box->setValue(3);  // as code would: no commit, the LEDs stay
    int led3 = 1;
    GetCtrlVal(mainPanel, MAIN_LED1 + 2, led3);
    EXPECT_EQ(led3, 0);
    box->stepBy(1);  // one arrow step commits
    int led4 = 0;
    GetCtrlVal(mainPanel, MAIN_LED1 + 3, led4);
    EXPECT_EQ(led4, 1);
}

TEST_F(Controls, CheckingAToggleCommits) {
    auto *toggle = widget<QCheckBox>("main.connect");
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    EXPECT_EQ(ConnectStatus, 1);
}

}  // namespace
