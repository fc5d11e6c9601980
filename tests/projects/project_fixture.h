// The application fixture with a fresh project list, the example project file in the working
// directory, and helpers for files and the status bar.
#pragma once
#include <QLabel>
#include <QStatusBar>
#include <filesystem>

#include "app/quelvane.h"
#include "platform/ui_registry.h"
#include "projects/project_list.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace projects::testing {

// A project "Demo" with two commands, exactly as a file from elsewhere holds it.
inline const std::string kExampleFile =
    "[Name]\r\nNameLen = 5\r\nProject Name = \"Demo\"\r\n\r\n"
    "[Command 1]\r\nOrder = 2\r\np1 = 129\r\np2 = 1\r\np3 = 4\r\np4 = 7\r\np5 = 2\r\np6 = 255\r\n"
    "p7 = 0\r\np8 = 0\r\np9 = 0\r\np10 = 0\r\np11 = 0\r\np12 = 0\r\np13 = 0\r\np14 = 0\r\n"
    "p15 = 0\r\np16 = 0\r\nWait = 500\r\nGetResponse = 1\r\nRepeat = 1\r\nHintLen = 10\r\n"
    "Hint = \"Zoom tele\"\r\n\r\n"
    "[Command 2]\r\nOrder = 4\r\np1 = 129\r\np2 = 9\r\np3 = 4\r\np4 = 71\r\np5 = 255\r\np6 = 0\r\n"
    "p7 = 0\r\np8 = 0\r\np9 = 0\r\np10 = 0\r\np11 = 0\r\np12 = 0\r\np13 = 0\r\np14 = 0\r\n"
    "p15 = 0\r\np16 = 0\r\nWait = 0\r\nGetResponse = 0\r\nRepeat = 0\r\nHintLen = 20\r\n"
    "Hint = \"Ask \\\"zoom\\\" position\"\r\n\r\n";

using support::readFile;
using support::writeFile;

class ProjectFixture : public support::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        InitProjectList();
        examplePath = workDir_ + "/demo.ini";
        writeFile(examplePath, kExampleFile);
    }

    void answerFile(const std::string &path, int result = 1 /* existing file */) {
        fileAnswers.push_back({result, path});
    }
    void answerCancel() { fileAnswers.push_back({0, ""}); }

    std::vector<std::string> filesInWorkDir() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(workDir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The text of the main window's status bar, found as a screen reader would find it.
    static std::string statusText() {
        QWidget *window = platform::UiRegistry::instance().panel(mainPanel)->widget;
        auto *bar = window->findChild<QStatusBar *>(QStringLiteral("main.status"));
        auto *label = bar ? bar->findChild<QLabel *>() : nullptr;
        return label ? label->text().toLocal8Bit().toStdString() : std::string();
    }

    std::string examplePath;
};

}  // namespace projects::testing
