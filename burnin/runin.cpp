// The run-in's own senders: write a frame, wait for the addressed camera's acknowledge
// (y0 41 FF or y0 42 FF, y0 = 0x80 + 16 x address) or error (y0 6z ee FF) on the raw
// reply collector, judge it (runin_verdict.cpp lists the lines), and only then log the
// frame. The device check waits the same way for 88 30 0w FF.
#include "burnin/runin.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "burnin/port_pause.h"
#include "burnin/run_clock.h"
#include "burnin/runin_control.h"
#include "burnin/runin_plan.h"
#include "burnin/runin_recording.h"
#include "burnin/runin_verdict.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "protocol/fixed_frames.h"
#include "protocol/frame_io.h"
#include "protocol/link.h"
#include "resources/runin_panel.h"
#include "visca/header.h"
#include "visca/replies.h"

int gs32RunIn_DevNum = 0;
int gs32_RunInStep = 0;
int gs32_RunInStepTicks = 0;
unsigned char gu8TimerExecFlag = 0;

namespace {

constexpr const char *kRunInName = "run-in";

using burnin::WaitEnd;

enum class Pump { EventsOnly, DrawAndEvents };

// Set when a wait of the current pass over the cameras was ended (quit, or a lost port
// that did not come back): the remaining cameras get nothing.
bool passEnded = false;

// The place in the recorded run's links of the link the pass goes over (0: the main port).
int passLink = 0;

// The further link the run-in drives now (0: the main port).
int scopedPort = 0;

// Arms the raw reply collector and polls the receiver until it closes the wait or the
// budget is spent; other callbacks (ticks, the receive callback, the operator) run
// between polls. Between polls the wait ends at a quit and pauses while the port is lost.
WaitEnd awaitReply(int budget, Pump pump, bool (*wanted)(const uint8_t *) = nullptr) {
    const int port = runInPort();
    const auto poll = [port] { pollLink(port); };
    const auto pause = [pump] {
        burnin::runClock().pause(burnin::kPollPause);
        // A recorded run reaches the store during long waits too (at most once a second).
        if (burnin::RunInRun *run = burnin::activeRun()) burnin::recordProgress(*run);
        if (pump == Pump::DrawAndEvents) ProcessDrawEvents();
        ProcessSystemEvents();
    };
    const auto carryOn = [] {
        return !platform::quitRequested() && burnin::carryOnAfterLoss(kRunInName);
    };
    return burnin::awaitReply(budget, {collectorOf(port), wanted, poll, pause, carryOn});
}

// A sending step: the cameras the device check counted; for a recorded run over several
// links, the main port's cameras, then those of each further link, held to its port.
void sendStep(int kind) {
    const burnin::RunInRun *run = burnin::activeRun();
    if (!run || run->links().size() < 2) {
        RunIn_MultiMachineCmd(gs32RunIn_DevNum, kind);
        return;
    }
    const std::vector<burnin::RunLink> links = run->links();
    passEnded = false;
    for (std::size_t i = 0; i < links.size() && !passEnded; ++i) {
        const RunInLinkScope held(i == 0 ? LinkBook::kMain : links[i].port);
        passLink = static_cast<int>(i);
        RunIn_MultiMachineCmd(links[i].cameras, kind);
    }
    passLink = 0;
}

void runStep() {
    const burnin::RunInStep &step = burnin::runInStep(gs32_RunInStep);
    if (burnin::sendsOnTick(step, gs32_RunInStepTicks)) sendStep(step.kind);
    burnin::endOfTick(step, gs32_RunInStep, gs32_RunInStepTicks);
}

}  // namespace

RunInLinkScope::RunInLinkScope(int port) : before_(scopedPort) {
    scopedPort = port;
}

RunInLinkScope::~RunInLinkScope() {
    scopedPort = before_;
}

int runInPort() {
    return scopedPort > 0 ? scopedPort : ComPort;
}

int RunIn_ChkDevices(int, int, int, void *, int, int) {
    const RunInLinkScope portChain;
    if (ConnectStatus != 1) {
        MessagePopup(kPortNotConnectTitle, kPortNotConnectText);
        return 0;
    }
    const int counted = RunIn_CheckChain();
    if (platform::quitRequested()) return 0;
    // A failed check counts no camera: the run-in must not go on driving the cameras of
    // an earlier check that the chain no longer answers for.
    gs32RunIn_DevNum = counted;
    SetCtrlVal(FindPanel(PANEL_RUNIN), RUNIN_COUNT, gs32RunIn_DevNum);
    return 0;
}

int RunIn_CheckChain() {
    sendAddressSet(protocol::linkOf(runInPort()));
    WaitEnd end = awaitReply(burnin::kCheckPolls, Pump::EventsOnly, burnin::isAddressSetReply);
    if (platform::quitRequested()) return 0;
    return burnin::logDeviceCheck(end, collectorOf(runInPort()));
}

int RunIn_ChkDevicesButton(int panel, int control, int event, void *data, int data1, int data2) {
    if (event != EVENT_COMMIT) return 0;
    return RunIn_ChkDevices(panel, control, event, data, data1, data2);
}

int RunIn_Timer_CB(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    if (gu8TimerExecFlag) {
        // While the port is lost the handled tick waits for its return; the timer goes on
        // ticking, and a line for each swallowed tick would bury the one pause line.
        if (!burnin::pausedForLostPort()) ShowMessage("%s", kTimerReentryLine);
        return 0;
    }
    gu8TimerExecFlag = 1;
    const RunInLinkScope portChain;
    const int stepBefore = gs32_RunInStep;
    runStep();
    SetCtrlVal(FindPanel(PANEL_RUNIN), RUNIN_STEP, gs32_RunInStep);
    burnin::runInTickHandled(stepBefore, gs32_RunInStep);
    gu8TimerExecFlag = 0;
    return 0;
}

int RunIn_MultiMachineCmd(int deviceCount, int kind) {
    passEnded = false;
    for (int address = 1; address <= deviceCount && !passEnded; ++address) {
        if (platform::quitRequested() || !burnin::carryOnAfterLoss(kRunInName)) break;
        RunIn_SendCmd(address, kind);
        ProcessDrawEvents();
        ProcessSystemEvents();
    }
    return 0;
}

int RunIn_SendCmd(int address, int kind) {
    const burnin::RunInPosition *position = burnin::runInPosition(kind);
    if (!position) return 0;
    CommandFrame frame;
    frame.address = static_cast<uint8_t>(address);
    uint8_t data[11];
    frame.length = burnin::positionData(*position, data);
    std::memcpy(frame.data, data, sizeof data);
    RunIn_SetPanTiltCommand(frame, address, burnin::kCommandPolls);
    return 0;
}

void RunIn_SetPanTiltCommand(CommandFrame &frame, int address, int pollCount) {
    uint8_t bytes[burnin::kRunInFrameSize];
    const int length = burnin::panTiltFrame(address, frame.data, frame.length, bytes);
    protocol::Link &link = protocol::linkOf(runInPort());
    writeFrame(link, bytes, length);
    if (burnin::RunInRun *run = burnin::activeRun())
        run->sent(address, {bytes, static_cast<size_t>(length)}, passLink);
    RunIn_ReplyChk(pollCount, address);
    logFrame(link, kSetCommandTitle, bytes, length);
}

int RunIn_ReplyChk(int pollCount, int address) {
    const uint8_t expected = visca::replyHeader(address);
    WaitEnd end = awaitReply(pollCount, Pump::DrawAndEvents);
    if (end == WaitEnd::Ended) passEnded = true;
    const ReplyCollector collector = collectorOf(runInPort());
    burnin::logCommandVerdict(end, expected, collector);
    if (burnin::RunInRun *run = burnin::activeRun()) {
        const size_t collected = collector.index < kReplyBufSize ? collector.index : kReplyBufSize;
        run->waitEnded(address, end, {collector.buffer, collected}, passLink);
    }
    return 0;
}
