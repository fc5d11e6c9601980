// The message log as assistive tools read it: its text is the lines in view, and a
// listening screen reader is told the newest line, a few times a second at most.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <vector>

#include "app/quelvane.h"
#include "platform/log_view.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"

namespace {

// Compares the lines appended to the log with the view's accessible text and with the events it
// raises. LogAccess shows the main panel and starts from a cleared log. A test that listens sets
// listenedTo first and then installs listen as the sink, which copies matching events into heard;
// both variables are shared by the whole file, so the fixture resets them around each test.
struct Heard {
    QAccessible::Event type;
    QString text;
};
std::vector<Heard> heard;
QObject *listenedTo = nullptr;

// Each cast relies on the type checked just before it: Qt pairs TextInserted with
// QAccessibleTextInsertEvent and ValueChanged with QAccessibleValueChangeEvent. Other types, and
// events about other objects, are dropped.
void listen(QAccessibleEvent *event) {
    if (event->object() != listenedTo) return;
    if (event->type() == QAccessible::TextInserted)
        heard.push_back(
            {event->type(), static_cast<QAccessibleTextInsertEvent *>(event)->textInserted()});
    if (event->type() == QAccessible::ValueChanged)
        heard.push_back(
            {event->type(), static_cast<QAccessibleValueChangeEvent *>(event)->value().toString()});
}

class LogAccess : public support::AppFixture {
protected:
    void SetUp() override {
        support::AppFixture::SetUp();
        platform::UiRegistry::instance().panel(mainPanel)->widget->show();
        view = qobject_cast<platform::LogView *>(
            platform::UiRegistry::instance().control(mainPanel, MAIN_LOG)->widget.data());
        ASSERT_NE(view, nullptr);
        clearLog();
        heard.clear();
    }
    void TearDown() override {
        // The sink goes before the base fixture is torn down, so events raised during that no
        // longer reach listen.
        platform::setLogAnnouncementSink(nullptr);
        listenedTo = nullptr;
        support::AppFixture::TearDown();
    }
    void appendLines(int from, int to) {
        for (int i = from; i <= to; ++i)
            SetCtrlVal(mainPanel, MAIN_LOG, ("line " + std::to_string(i) + "\n").c_str());
    }
    platform::LogView *view = nullptr;
};

TEST_F(LogAccess, TextIsTheLinesInView) {
    appendLines(1, 400);
    ASSERT_TRUE(
        waitFor([this] { return view->visibleText().endsWith(QStringLiteral("line 400")); }));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    QString value = iface->text(QAccessible::Value);
    QStringList lines = value.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_LT(lines.size(), 400);  // only what is in view
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], QStringLiteral("line %1").arg(400 - lines.size() + 1 + i));
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), value.size());
    EXPECT_EQ(text->text(0, text->characterCount()), value);
    int start = 0, end = 0;
    // Two characters before the end lies inside the last line's text; trimmed drops a line break
    // that the boundary may include.
    EXPECT_EQ(
        text->textAtOffset(value.size() - 2, QAccessible::LineBoundary, &start, &end).trimmed(),
        QStringLiteral("line 400"));
    QRect first = text->characterRect(0);
    EXPECT_TRUE(first.isValid());
    EXPECT_EQ(text->offsetAtPoint(first.center()), 0);
}

TEST_F(LogAccess, ScreenReaderHearsTheNewestLineAFewTimesASecond) {
    listenedTo = view;
    platform::setLogAnnouncementSink(listen);
    appendLines(1, 5000);
    ASSERT_TRUE(waitFor(
        [] { return !heard.empty() && heard.back().text == QStringLiteral("line 5000"); }, 3000));
    int inserts = 0;
    // ValueChanged events are recorded too, so only the inserted text is counted here.
    for (const Heard &h : heard)
        inserts += h.type == QAccessible::TextInserted ? 1 : 0;
    EXPECT_GE(inserts, 1);
    EXPECT_LE(inserts, 2);  // one burst is one announcement (two if a timer fell mid-burst)
    // Emptied first, so that anything found after the pause was told without a new line.
    heard.clear();
    settle(600);
    EXPECT_TRUE(heard.empty());  // nothing new, nothing told again
    appendLines(5001, 5001);
    EXPECT_TRUE(
        waitFor([] { return !heard.empty() && heard.back().text == QStringLiteral("line 5001"); }));
}

}  // namespace
