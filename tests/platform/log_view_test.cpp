// The message log box as a person sees it while text streams in: it follows the end, its
// scroll bars appear when the text needs them, and a long line looks the same however
// little of it is laid out.
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <filesystem>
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

// A log of several chunks, most of it in the temporary file: the top of the log shows its
// first lines, and a copy of everything is the text as it was given.
TEST_F(LogViewTest, TheOldestLinesFromTheTemporaryFileShowAndCopyAsTheyWereGiven) {
    std::string text;
    for (int i = 1; text.size() < 4 * platform::LogStore::kChunkSize; ++i)
        text += "line " + std::to_string(i) + " " + hexLine(i % 40, i) + "\n";
    view->appendText(text);
    ASSERT_GT(view->store().spilledChunks(), 0u);
    ASSERT_TRUE(waitFor([&] { return view->verticalScrollBar()->maximum() >
                           static_cast<int>(view->store().lineCount()) - 100; }));
    view->verticalScrollBar()->setValue(0);
    const std::string top = "line 1 " + hexLine(1, 1) + "\nline 2 " + hexLine(2, 2) + "\n";
    EXPECT_TRUE(view->visibleText().startsWith(QString::fromStdString(top)))
        << view->visibleText().left(80).toStdString();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &all);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &copy);
    // The open line after the last break is copied as a line of its own.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text + "\n");
}

// A temporary file that cannot be made is said once, in words, and said gone when the
// older lines go to a file again; the lines stay all the while.
TEST_F(LogViewTest, OlderLinesKeptInMemoryAreToldOnceAndTheWarningGoesWhenTheyCanSpill) {
    QStringList warnings;
    QObject::connect(view.get(), &platform::LogView::spillWarning,
                     [&](const QString &text) { warnings << text; });
    view->setSpillFolder(
        (std::filesystem::temp_directory_path() / "quelvane-no-such-folder").string());
    const std::string chunk(platform::LogStore::kChunkSize - 1, 'x');
    for (int i = 0; i < 5; ++i)
        view->appendText(chunk + "\n");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Message log: older lines kept in memory")))
        << warnings[0].toStdString();
    EXPECT_EQ(view->store().lineCount(), 6u);
    view->setSpillFolder("");
    view->appendText(chunk + "\n");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[1], QString());
    EXPECT_GT(view->store().spilledChunks(), 0u);
    EXPECT_EQ(view->store().line(4), chunk);
}

}  // namespace
