// The menu bar is usable from the keyboard: every title and item carries one mnemonic,
// unique among its neighbours.
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <set>

#include "app/quelvane.h"
#include "platform/ui_registry.h"
#include "tests/support/app_fixture.h"

namespace {

class Menus : public support::AppFixture {};

// The letter after a single '&' ("&&" is a literal ampersand), or 0 when there is none.
QChar mnemonicOf(const QString &text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

void expectUniqueMnemonics(const QList<QAction *> &actions, const std::string &where) {
    std::set<QChar> used;
    for (QAction *a : actions) {
        if (a->isSeparator()) continue;
        QChar key = mnemonicOf(a->text());
        EXPECT_FALSE(key.isNull())
            << where << ": \"" << a->text().toStdString() << "\" has no mnemonic";
        EXPECT_TRUE(used.insert(key).second)
            << where << ": \"" << a->text().toStdString() << "\" repeats the mnemonic "
            << QString(key).toStdString();
    }
}

TEST_F(Menus, EveryTitleAndItemHasAMnemonicUniqueInItsMenu) {
    auto *window = qobject_cast<QMainWindow *>(
        platform::UiRegistry::instance().panel(mainPanel)->widget.data());
    ASSERT_NE(window, nullptr);
    QList<QAction *> titles = window->menuBar()->actions();
    ASSERT_FALSE(titles.isEmpty());
    expectUniqueMnemonics(titles, "menu bar");
    for (QAction *title : titles) {
        ASSERT_NE(title->menu(), nullptr);
        expectUniqueMnemonics(title->menu()->actions(), title->text().toStdString());
    }
}

}  // namespace
