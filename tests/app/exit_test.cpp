// The ways out of the program: the close box of the main window takes the road of Quit.
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QWindow>
#include <functional>

#include <signal.h>

#include "app/app.h"
#include "app/quelvane.h"
#include "platform/event_relay.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/util.h"
#include "resources/iris_panel.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/files.h"

namespace {

QWidget *mainWindow() {
    return platform::UiRegistry::instance().panel(mainPanel)->widget;
}

struct CloseWay {
    const char *name;
    std::function<void(QWidget *)> close;
};

void PrintTo(const CloseWay &way, std::ostream *os) {
    *os << way.name;
}

// clang-format off
const CloseWay kCloseWays[] = {
    {"CloseCalled",   [](QWidget *w) { w->close(); }},
    {"CloseEventSent", [](QWidget *w) {
        QCloseEvent event;
        QApplication::sendEvent(w, &event);
    }},
    {"WindowSystem",  [](QWidget *w) { w->windowHandle()->close(); }},
};
// clang-format on

class CloseBox : public support::AppFixture, public ::testing::WithParamInterface<CloseWay> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        installQuitOnClose(mainPanel);
        DisplayPanel(mainPanel);
        settle(1);
    }
};

TEST_P(CloseBox, QuitsAsTheQuitButtonDoes) {
    SetCtrlVal(mainPanel, MAIN_BAUDRATE, 38400);
    connect();
    GetParam().close(mainWindow());
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_LT(GetInQLen(ComPort), 0);  // the port itself is closed
    EXPECT_EQ(support::readFile(kSettingsFileName), "BaudRate = 38400\nComPort = 1\n");
    EXPECT_TRUE(platform::quitRequested());
    EXPECT_TRUE(popups.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseBox, ::testing::ValuesIn(kCloseWays),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs `job` at the n-th event processing from now.
void atEventProcessing(int n, std::function<void()> job) {
    platform::EventRelay::instance().post([n, job = std::move(job)]() mutable {
        if (n <= 1)
            job();
        else
            atEventProcessing(n - 1, std::move(job));
    });
}

// A sweep holds the user-interface thread for a hundred cycles; the close box must end it at
// its stop points, as Quit does, instead of hiding the window while the frames go on.
TEST_F(CloseBox, EndsARunningIrisSweep) {
    connect();
    std::size_t before = 0, after = 0;
    bool closed = false;
    platform::setDelayHandler([&](double) {  // no real pause; keep the line drained
        (closed ? after : before) += sentQuiet(5).size();
    });
    atEventProcessing(2, [&] {
        before += sentQuiet(5).size();
        closed = true;
        mainWindow()->close();
    });
    commit(FindPanel(PANEL_IRIS), IRIS_START);
    after += sentQuiet(50).size();
    platform::setDelayHandler(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(before, 4u * 10u);  // values 0 and 256, two 10-byte frames each
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(ConnectStatus, 0);
    EXPECT_TRUE(support::readFile(kSettingsFileName).starts_with("BaudRate = "));
}

// ---- no display -------------------------------------------------------------------------

struct DisplayCase {
    const char *name;
    QStringList arguments;
    const char *platform;  // QT_QPA_PLATFORM; nullptr: unset
    int exitCode;
    const char *standardError;  // exactly
    const char *standardOutputStart;
};

void PrintTo(const DisplayCase &c, std::ostream *os) {
    *os << c.name;
}

const char *const kNoDisplay = "no display: set DISPLAY or use QT_QPA_PLATFORM=offscreen\n";

// clang-format off
const DisplayCase kDisplayCases[] = {
    {"DefaultPlatform", {},                    nullptr,         1, kNoDisplay, ""},
    {"XcbChosen",       {},                    "xcb",           1, kNoDisplay, ""},
    {"WaylandChosen",   {},                    "wayland",       1, kNoDisplay, ""},
    {"XcbByArgument",   {"-platform", "xcb"},  "offscreen",     1, kNoDisplay, ""},
    {"WithSimulation",  {"--simulate", "2"},   nullptr,         1, kNoDisplay, ""},
    {"Help",            {"--help"},            nullptr,         0, "", "Usage: quelvane"},
    {"ControlList",     {"--list-controls"},   nullptr,         0, "", "# Quelvane controls"},
};
// clang-format on

class WithoutDisplay : public ::testing::TestWithParam<DisplayCase> {};

// The binary itself, started with no display in its environment: one line and a clean end
// instead of Qt's abort.
TEST_P(WithoutDisplay, SaysSoAndEnds) {
    const DisplayCase &c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (c.platform) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(QStringLiteral(QUELVANE_BINARY), c.arguments);
    ASSERT_TRUE(process.waitForFinished(60000)) << "still running";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode);
    const std::string error = process.readAllStandardError().toStdString();
    EXPECT_EQ(error, c.standardError);
    EXPECT_TRUE(process.readAllStandardOutput().toStdString().starts_with(c.standardOutputStart));
}

INSTANTIATE_TEST_SUITE_P(Starts, WithoutDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- termination requests ---------------------------------------------------------------

struct SignalCase {
    const char *name;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *os) {
    *os << c.name;
}

const SignalCase kSignals[] = {{"Sigterm", SIGTERM}, {"Sigint", SIGINT}};

class TerminationRequest : public ::testing::TestWithParam<SignalCase> {};

// Whether process `pid` has a handler of its own for `signal` (its SigCgt mask).
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        const unsigned long long mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return (mask >> (signal - 1)) & 1U;
    }
    return false;
}

// The binary on its simulated chain, asked to end by a signal: it quits as the Quit button
// does (the settings file written, the log kept) and ends normally, not killed.
TEST_P(TerminationRequest, TakesTheQuitPath) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(QUELVANE_BINARY), {QStringLiteral("--simulate"), QStringLiteral("2")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Up once it handles the signal itself (its window shown, its event loop running).
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !catches(process.processId(), GetParam().signal))
        process.waitForFinished(50);
    ASSERT_TRUE(catches(process.processId(), GetParam().signal));
    const QString settings = folder.filePath(QStringLiteral("setup.ini"));
    QFile::remove(settings);
    ::kill(static_cast<pid_t>(process.processId()), GetParam().signal);
    ASSERT_TRUE(process.waitForFinished(20000)) << "still running";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(settings)) << "setup.ini not written";
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest, ::testing::ValuesIn(kSignals),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
