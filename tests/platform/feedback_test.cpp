// What a control tells the operator and assistive tools: a number outside its box's
// range is refused with its reason and sends nothing; an LED exposes its state.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/widgets.h"
#include "resources/chip_panel.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

// Types into number boxes and sets LEDs, then checks what the widgets show against what the rest
// of the program gets. UiRegistry turns a panel and a control id into the live widget; type only
// replaces the text in a box, and a separate Return key asks for the commit. Results are read back
// from the widget, through GetCtrlVal, from the fixture's sent and sentQuiet, or through Qt's
// accessibility interface.
class Feedback : public support::AppFixture {
protected:
    platform::NumericBox *registerValue() {
        // The result is null both when the registry has no such control and when its widget is of
        // another class, so callers check it before use.
        platform::ControlRec *c =
            platform::UiRegistry::instance().control(panel(PANEL_CHIP), CHIP_REG_VALUE);
        return c ? qobject_cast<platform::NumericBox *>(c->widget.data()) : nullptr;
    }
    void type(platform::NumericBox *box, const char *text) {
        // With the old text selected, the first key replaces it instead of adding to it.
        box->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(box->findChild<QLineEdit *>(), QString::fromLatin1(text));
    }
};

TEST_F(Feedback, NumberOutOfRangeThenEnterSendsNothingAndSaysTheRange) {
    connect();
    platform::NumericBox *box = registerValue();
    ASSERT_NE(box, nullptr);
    // A known value in range lets the last check tell a kept value from a changed one; the 0x1FF
    // typed next is 511, above the limit of 0xFF, 255.
    SetCtrlVal(panel(PANEL_CHIP), CHIP_REG_VALUE, 0x3C);
    type(box, "1FF");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(sentQuiet(300).empty());
    EXPECT_TRUE(box->showsRangeError());
    EXPECT_TRUE(box->styleSheet().contains(QStringLiteral("border")));
    EXPECT_TRUE(box->toolTip().startsWith(QStringLiteral("Out of range: 0x00..0xFF")))
        << box->toolTip().toStdString();
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(),
              QStringLiteral("0x1FF"));  // kept for correcting
    int value = 0;
    GetCtrlVal(panel(PANEL_CHIP), CHIP_REG_VALUE, value);
    EXPECT_EQ(value, 0x3C);
}

TEST_F(Feedback, RangeErrorClearsOnceTheTextIsValidAndEnterThenSends) {
    connect();
    platform::NumericBox *box = registerValue();
    ASSERT_NE(box, nullptr);
    QString plainTip = box->toolTip();
    type(box, "1FF");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(box->showsRangeError());
    // Taking off the last F leaves 31, which is in range, so the error has to go on the edit
    // itself, before Return is pressed.
    QTest::keyClick(box->findChild<QLineEdit *>(), Qt::Key_Backspace);  // 0x1F
    EXPECT_FALSE(box->showsRangeError());
    EXPECT_TRUE(box->styleSheet().isEmpty());
    EXPECT_EQ(box->toolTip(), plainTip);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(sent(10).empty());
}

TEST_F(Feedback, DecimalNumberAboveTheRangeCanBeTypedAndIsRefused) {
    platform::ControlRec *c = platform::UiRegistry::instance().control(mainPanel, MAIN_DEVICE);
    auto *box = qobject_cast<platform::NumericBox *>(c->widget.data());
    ASSERT_NE(box, nullptr);
    type(box, "9");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->showsRangeError());
    EXPECT_TRUE(box->toolTip().startsWith(QStringLiteral("Out of range: 1..7")));
    // Starts at 0 so that the 1 expected below has to come from GetCtrlVal.
    int led1 = 0;
    GetCtrlVal(mainPanel, MAIN_LED1, led1);
    EXPECT_EQ(led1, 1);  // no commit: the selection did not move
}

TEST_F(Feedback, AddressLedsExposeTheirStateToAssistiveTools) {
    SetCtrlVal(mainPanel, MAIN_LED1, 0);
    // LED ids run on from MAIN_LED1, address n being MAIN_LED1 + n - 1, so + 2 is address 3, the
    // one the loop expects lit.
    SetCtrlVal(mainPanel, MAIN_LED1 + 2, 1);
    for (int address = 1; address <= 8; ++address) {
        platform::ControlRec *c =
            platform::UiRegistry::instance().control(mainPanel, MAIN_LED1 + address - 1);
        auto *led = c->widget->findChild<platform::Led *>();
        ASSERT_NE(led, nullptr);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(led);
        ASSERT_NE(iface, nullptr);
        bool lit = address == 3;
        EXPECT_EQ(iface->role(), QAccessible::CheckBox) << address;
        EXPECT_TRUE(iface->state().checkable) << address;
        EXPECT_EQ(iface->state().checked, lit) << address;
        EXPECT_EQ(iface->text(QAccessible::Value),
                  lit ? QStringLiteral("on") : QStringLiteral("off"))
            << address;
        EXPECT_EQ(iface->text(QAccessible::Name), QString::number(address));
    }
}

}  // namespace
