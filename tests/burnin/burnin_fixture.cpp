#include "tests/burnin/burnin_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/quelvane.h"
#include "burnin/iris_test.h"
#include "burnin/panel_runs.h"
#include "burnin/port_pause.h"
#include "burnin/runin.h"
#include "platform/event_relay.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/util.h"
#include "protocol/command_frame.h"
#include "resources/panel_ids.h"
#include "resources/runin_panel.h"

namespace burnin_test {

CameraStandIn::CameraStandIn(support::PtyPair &pty) : pty_(&pty) {}

void CameraStandIn::moveTo(support::PtyPair &pty) {
    pty_ = &pty;
    lineDead = false;
}

void CameraStandIn::answerNow(const std::string &bytes) {
    deliver(hex(bytes));
    current_.pauses = pauseInWait_ + 1;
}

void CameraStandIn::script(std::initializer_list<Answer> answers) {
    script_.insert(script_.end(), answers.begin(), answers.end());
}

// A wait starts with the pause after its frame went out; the frame is read then.
void CameraStandIn::onPause(double seconds) {
    requested.push_back(seconds);
    if (!inWait_) {
        frames.push_back(lineDead ? Bytes{} : readFrame());
        pausesPerWait.push_back(0);
        current_ = Answer{};
        current_.atPause = 0;
        current_.pauses = 1 << 30;
        if (!script_.empty()) {
            current_ = script_.front();
            script_.pop_front();
        }
        inWait_ = true;
        pauseInWait_ = 0;
    }
    ++pauseInWait_;
    if (pausesPerWait.empty()) pausesPerWait.push_back(0);  // a test cleared the record
    ++pausesPerWait.back();
    if (atEachPause) atEachPause(static_cast<int>(frames.size()) - 1, pauseInWait_);
    if (pauseInWait_ == current_.atPause && !current_.bytes.empty()) {
        if (current_.atEvents) {
            Bytes answer = current_.bytes;
            platform::EventRelay::instance().post([this, answer] { deliver(answer); });
        } else {
            deliver(current_.bytes);
        }
    }
    if (pauseInWait_ >= current_.pauses) inWait_ = false;
}

Bytes CameraStandIn::readFrame() {
    Bytes frame;
    while (frame.empty() || frame.back() != 0xFF) {
        Bytes b = pty_->read(1, 2000);
        if (b.empty()) break;
        frame.push_back(b[0]);
    }
    if (!pty_->read(1, 1).empty()) overlapped = true;
    return frame;
}

// Writes as the camera and waits until the application's port holds the bytes (the
// far end's notice of them can come later than the line's own; the port's reader may have
// taken them in already, so the port is asked, not the device).
void CameraStandIn::deliver(const Bytes &bytes) {
    pty_->write(bytes);
    for (int i = 0; i < 2000 && GetInQLen(ComPort) < static_cast<int>(bytes.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BurninFixture::SetUp() {
    AppFixture::SetUp();
    gs32RunIn_DevNum = 0;
    gs32_RunInStep = 0;
    gs32_RunInStepTicks = 0;
    gu8TimerExecFlag = 0;
    StopIrisTest = 0;
    SetCtrlAttribute(runin(), RUNIN_TIMER, ATTR_ENABLED, 0);
    chain = std::make_unique<CameraStandIn>(pty());
    platform::setDelayHandler([this](double s) {
        if (!handlePauseSlice()) chain->onPause(s);
    });
    burnin::setPortWatch([this] { return watching; });
}

void BurninFixture::TearDown() {
    burnin::resetPanelRuns();
    burnin::setPortWatch(nullptr);
    platform::setDelayHandler(nullptr);
    AppFixture::TearDown();
    chain.reset();
}

void BurninFixture::tick() {
    platform::UiRegistry::instance().deliver(FindPanel(PANEL_RUNIN), RUNIN_TIMER, EVENT_TIMER_TICK);
}

void BurninFixture::postTick() {
    platform::EventRelay::instance().post([] {
        platform::UiRegistry::instance().deliver(FindPanel(PANEL_RUNIN), RUNIN_TIMER,
                                                 EVENT_TIMER_TICK);
    });
}

void BurninFixture::countThreeCameras() {
    chain->script({acknowledge("88 30 04 FF")});
    commit(runin(), RUNIN_CHECK);
    ASSERT_EQ(gs32RunIn_DevNum, 3);
    chain->frames.clear();
    chain->pausesPerWait.clear();
    clearLog();
}

bool BurninFixture::handlePauseSlice() {
    if (!burnin::pausedForLostPort()) return false;
    ++pauseSlices;
    if (whilePaused) whilePaused(pauseSlices);
    if (pauseSlices > 1000 && watching) {
        ADD_FAILURE() << "the pause never ended";
        watching = false;
    }
    return true;
}

void BurninFixture::loseLine() {
    chain->lineDead = true;
    pty().closeMaster();
    GetInQLen(ComPort);  // the platform sees the hang-up and posts the loss
}

void BurninFixture::bringLineBack() {
    hungUp.push_back(std::move(pty_));
    pty_ = std::make_unique<support::PtyPair>();
    platform::mapPortToDevice(1, pty_->slavePath());
    // The link watches for the device once a second and reopens it with its settings.
    EXPECT_TRUE(waitFor([] { return ConnectStatus == 1; }, 5000)) << "the link did not reopen";
    chain->moveTo(pty());
}

size_t occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string centreFrame(int address) {
    char head[4];
    std::snprintf(head, sizeof head, "%02X ", 0x80 + address);
    return head + std::string("01 06 02 12 12 00 00 00 00 00 00 00 00 FF");
}

std::string frameTrace(const std::string &bytes) {
    std::string trace = std::string(kSetCommandTitle) + "Send : ";
    for (uint8_t b : hex(bytes)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02X  ", b);
        trace += buf;
    }
    return trace + "\n";
}

std::string readLine(const std::string &bytes) {
    return hexOf(hex(bytes)) + " \n";
}

// A job posted while posted events are being handled waits for the next event
// processing, so each re-post moves the job one event processing further.
void atEventProcessing(int n, std::function<void()> job) {
    platform::EventRelay::instance().post([n, job = std::move(job)]() mutable {
        if (n <= 1) {
            job();
            return;
        }
        atEventProcessing(n - 1, std::move(job));
    });
}

}  // namespace burnin_test
