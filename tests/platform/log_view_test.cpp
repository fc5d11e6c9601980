// The message log box as a person sees it while text streams in: it follows the end, its
// scroll bars appear when the text needs them, and a long line looks the same however
// little of it is laid out.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <string>

#include "platform/log_view.h"
#include "tests/support/app_fixture.h"

namespace {

class LogViewTest : public support::AppFixture {
protected:
    void SetUp() override {
        support::AppFixture::SetUp();
        view = std::make_unique<platform::LogView>();
        view->resize(400, 160);
        view->show();
    }
    void TearDown() override {
        view.reset();
        support::AppFixture::TearDown();
    }
    std::unique_ptr<platform::LogView> view;
};

std::string hexLine(int bytes, int seed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    for (int i = 0; i < bytes; ++i) {
        int b = (i * 37 + seed) & 0xFF;
        line += digits[b >> 4];
        line += digits[b & 15];
        line += ' ';
    }
    return line;
}

TEST_F(LogViewTest, ABurstOfLinesEndsWithTheLastLineInViewAndTheScrollBarAtTheEnd) {
    for (int i = 1; i <= 3000; ++i)
        view->appendText("line " + std::to_string(i) + "\n");
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return view->visibleText().endsWith(QStringLiteral("line 3000")); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 2900);
    // More lines while it follows the end: still the end.
    view->appendText("line 3001\n");
    ASSERT_TRUE(waitFor([&] { return view->visibleText().endsWith(QStringLiteral("line 3001")); }));
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogViewTest, ALineWiderThanTheBoxBringsTheHorizontalScrollBar) {
    view->appendText("short\n");
    settle(250);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    view->appendText(hexLine(400, 1) + "\n");
    EXPECT_TRUE(waitFor([&] { return view->horizontalScrollBar()->isVisible(); }));
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
}

// The view lays out only the columns in view of a long line; what shows must be what the
// whole line drawn at the same place shows, wherever the line is scrolled to.
TEST_F(LogViewTest, ALongLineScrolledSidewaysLooksAsTheWholeLineDrawnThere) {
    const std::string line = hexLine(2000, 7);
    view->appendText(line + "\n");
    ASSERT_TRUE(waitFor([&] { return view->horizontalScrollBar()->maximum() > 2000; }));
    QWidget *area = view->viewport();
    for (int scrolled : {0, 1, 733, 2000, view->horizontalScrollBar()->maximum()}) {
        view->horizontalScrollBar()->setValue(scrolled);
        QImage shown(area->size(), QImage::Format_ARGB32_Premultiplied);
        area->render(&shown);
        QImage whole(area->size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(area->palette().base().color());
        {
            QPainter p(&whole);
            p.setFont(view->font());
            p.setPen(area->palette().text().color());
            const int margin = 4;
            p.drawText(QPointF(margin - view->horizontalScrollBar()->value(),
                               margin + QFontMetrics(view->font()).ascent()),
                       QString::fromStdString(line));
        }
        EXPECT_TRUE(shown == whole) << "scrolled to " << scrolled;
    }
}

}  // namespace
