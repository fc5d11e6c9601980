/*
 * Runs application tests against a real pseudo-terminal. SetUp gives each test a temporary working
 * folder, reset globals, a popup recorder and a terminal pair mapped to port 1, then loads the
 * main panel; TearDown takes these down again, the serial link first. A test acts by delivering
 * control events through the UI registry and reads what the application sent from the master end.
 * Events run only when something processes them, which is what waitFor() and settle() do.
 */
#include "tests/support/app_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/session.h"
#include "burnin/runin_recording.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/util.h"
#include "resources/main_panel.h"

namespace support {

// Characters that are not hex digits are skipped and the digits pair up across them, so "8 1"
// gives the one byte 0x81. A single digit left at the end is dropped: "81 0" also gives one byte.
Bytes hex(const std::string &text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        if (digits.size() == 2) {
            out.push_back(static_cast<uint8_t>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

std::string hexOf(const Bytes &bytes) {
    std::string out;
    // Two digits, a space and the terminating null.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

PtyPair::PtyPair() {
    char name[256] = {};
    // The pair keeps its own slave descriptor open, so the master does not see a hang-up when the
    // application closes the port.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios t{};
    tcgetattr(slave_, &t);
    // Raw mode keeps the terminal from echoing, translating bytes or holding input back until a
    // line ends.
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // Makes a full buffer show up in write() as EAGAIN instead of blocking the test's thread.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = name;
}

PtyPair::~PtyPair() {
    closeMaster();
    if (slave_ >= 0) ::close(slave_);
}

void PtyPair::closeMaster() {
    if (master_ >= 0) ::close(master_);
    // Lets a test hang up early: the destructor's second call then finds nothing to close.
    master_ = -1;
}

// A partial write advances `done` and the rest follows. A full buffer is tried again after 1 ms;
// any other error ends the call with the rest unsent.
void PtyPair::write(const Bytes &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        if (n < 0 && errno != EAGAIN) return;
        if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Bytes PtyPair::read(size_t count, int timeoutMs) {
    Bytes out;
    QElapsedTimer clock;
    clock.start();
    while (out.size() < count && clock.elapsed() < timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        uint8_t buf[512];
        ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n > 0) out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// The quiet clock starts with the call and restarts at each arrival. With the default of 150 ms, a
// last byte at 100 ms ends the read at about 250 ms, and a silent line returns empty after 150.
// `timeoutMs` bounds a line that never falls quiet.
Bytes PtyPair::readQuiet(int quietMs, int timeoutMs) {
    Bytes out;
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    while (quiet.elapsed() < quietMs && clock.elapsed() < timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        uint8_t buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        out.insert(out.end(), buf, buf + n);
        quiet.restart();
    }
    return out;
}

namespace {

// Writes into the fixture's own containers through references, so it must not be used after the
// fixture is gone; TearDown removes it.
class RecordingPopups : public platform::PopupHandler {
public:
    RecordingPopups(std::vector<Popup> &popups,
                             std::deque<platform::FileSelectAnswer> &answers,
                             std::vector<platform::FileSelectRequest> &requests)
        : popups_(popups), answers_(answers), requests_(requests) {}
    void message(const std::string &title, const std::string &text) override {
        popups_.push_back({title, text});
    }
    platform::FileSelectAnswer selectFile(const platform::FileSelectRequest &r) override {
        requests_.push_back(r);
        // With no answer queued the dialog gets a default-made one; the request is recorded either
        // way.
        if (answers_.empty()) return {};
        platform::FileSelectAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }

private:
    std::vector<Popup> &popups_;
    std::deque<platform::FileSelectAnswer> &answers_;
    std::vector<platform::FileSelectRequest> &requests_;
};

// Qt allows one application object per process, so the tests share it. QApplication keeps
// references to argc and argv, which is why they are static too.
QApplication &application() {
    static int argc = 1;
    static char name[] = "quelvane-test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// The tests of one program share these globals, so without this a test would start from what the
// last one left. Savefptr is only set to null here; TearDown is where an open file is closed.
void resetGlobals() {
    ConnectStatus = 0;
    ComPort = 1;
    SaveSettingData = 1;
    Savefptr = nullptr;
    ini = 1;
    u8ReplyFlag = 0;
    u8ReplyBufIdx = 0;
    std::fill(std::begin(u8ReplyBuf), std::end(u8ReplyBuf), 0);
    std::fill(std::begin(read_buf), std::end(read_buf), 0);
    std::fill(std::begin(return_str), std::end(return_str), 0);
    end_point = 0;
    correct_counter = 0;
}

}  // namespace

void AppFixture::SetUp() {
    // Comes first because widgets cannot be made before the application object exists.
    application();
    oldDir_ = std::filesystem::current_path().string();
    // mkdtemp() writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/quelvane-test-XXXXXX";
    workDir_ = mkdtemp(tmpl);
    std::filesystem::current_path(workDir_);
    resetGlobals();
    session().reset();
    platform::resetQuitRequest();
    platform::setPopupHandler(std::make_unique<RecordingPopups>(popups, fileAnswers, fileRequests));
    pty_ = std::make_unique<PtyPair>();
    platform::mapPortToDevice(1, pty_->slavePath());
    mainPanel = LoadPanel(0, kResourceFile, PANEL_MAIN);
    ASSERT_GT(mainPanel, 0);
    installPortLostHandler();
}

void AppFixture::TearDown() {
    // The link closes while its panel and terminal still exist.
    closeSerialLinkAtQuit();
    if (Savefptr) fclose(Savefptr);
    Savefptr = nullptr;
    DiscardPanel(mainPanel);
    mainPanel = 0;
    // Processes events once more while the handlers are still in place.
    settle(1);
    platform::setPopupHandler(nullptr);
    platform::setDelayHandler(nullptr);
    platform::clearPortMap();
    pty_.reset();
    // The results store's thread ends before the folder its store is in goes; the test
    // program's application is never destroyed, so its exit routines would not end it.
    burnin::closeRecorder();
    // The process leaves the folder before it is deleted.
    std::filesystem::current_path(oldDir_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void AppFixture::commit(int panel, int control) {
    platform::UiRegistry::instance().deliver(panel, control, EVENT_COMMIT);
}

void AppFixture::operate(int panel, int control, int value) {
    // The value is set before the commit, so the handler finds the new one.
    SetCtrlVal(panel, control, value);
    commit(panel, control);
}

void AppFixture::rightClick(int panel, int control) {
    platform::UiRegistry::instance().deliver(panel, control, EVENT_RIGHT_CLICK);
}

int AppFixture::panel(int resourceId) const { return FindPanel(resourceId); }

void AppFixture::connect() {
    operate(mainPanel, MAIN_CONNECT, 1);
    ASSERT_EQ(ConnectStatus, 1) << "the pseudo-terminal did not open";
}

void AppFixture::disconnect() { operate(mainPanel, MAIN_CONNECT, 0); }

std::string AppFixture::log() const {
    std::string text;
    GetCtrlVal(mainPanel, MAIN_LOG, text);
    return text;
}

void AppFixture::clearLog() { ResetTextBox(mainPanel, MAIN_LOG, ""); }

// The condition is tested before the clock, so one that already holds returns true without
// processing events, and one that comes true in the last pass still counts. The sleep leaves time
// to other threads.
bool AppFixture::waitFor(const std::function<bool()> &condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Processes events at least once, even when `ms` is 0.
void AppFixture::settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (clock.elapsed() < ms);
}

}  // namespace support
