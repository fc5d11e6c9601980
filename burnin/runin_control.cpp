/*
 * Starts, resumes, shows and ends the run-in whose steps the timer's ticks take. A start checks
 * the devices, asks each camera its identity, records the run and makes it active; a resume builds
 * the run from the stored tallies instead of asking. Each handled tick comes back through
 * runInTickHandled, which hands progress over or ends the run. The latest run stays owned here
 * after its end, so it can still be looked at, while the active pointer is set only as long as the
 * run goes on.
 */
#include "burnin/runin_control.h"

#include <memory>
#include <optional>

#include "app/app.h"
#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/session.h"
#include "app/wire.h"
#include "burnin/panel_runs.h"
#include "burnin/ip_device_check.h"
#include "burnin/runin.h"
#include "burnin/runin_plan.h"
#include "burnin/runin_recording.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "protocol/command_frame.h"
#include "protocol/frame_io.h"
#include "protocol/link.h"
#include "resources/runin_panel.h"
#include "visca/header.h"
#include "visca/inquiries.h"
#include "visca/text.h"

namespace burnin {

namespace {

std::unique_ptr<RunInRun> &lastRun() {
    static std::unique_ptr<RunInRun> run;
    return run;
}

// The interrupted run shown, as the store holds it, until it is resumed or a run starts.
std::optional<results::StoredRun> &interrupted() {
    static std::optional<results::StoredRun> run;
    return run;
}

RunInListener &listener() {
    static RunInListener l;
    return l;
}

// Asks one inquiry and waits a few polls for the camera's answer to it; the answer's
// value bytes in hex, "" when none came.
std::string ask(int address, const char *inquiry) {
    // The answer comes through the feed, not as a return value: polling the link makes the feed
    // record it, and the subscription picks it up.
    std::uint8_t frame[kRunInFrameSize];
    const int length = identifyFrame(address, inquiry, frame);
    if (length == 0) return {};
    std::string answer;
    const int port = runInPort();
    // Subscribed before the frame is sent, so that no answer can slip by. The callback holds
    // references to this call's locals, so it must be unsubscribed before the return.
    const int id = session().feed.subscribe([&](const feed::Record &r) {
        if (r.link == port) takeIdentifyAnswer(r, address, answer);
    });
    sendFrame(protocol::linkOf(port), kInquiryTitle, frame, length);
    pollUntil(
        kIdentifyPolls, [port] { pollLink(port); },
        [&] { return !answer.empty(); },
        [] {
            runClock().pause(kPollPause);
            ProcessSystemEvents();
        });
    session().feed.unsubscribe(id);
    return answer;
}

}  // namespace

// Both endings do nothing when no run is active, so this may be called at a quit at any time.
void stopRunsAtQuit() {
    endRunIn(results::RunState::Stopped);
    for (PanelTest test : {PanelTest::FocusRunIn, PanelTest::IrisSweep})
        if (activePanelRun(test)) endPanelRun(test, results::RunState::Stopped);
}

RunFeed sessionFeed() {
    return {&session().feed, &session().tap, wireTimeUs};
}

// An inquiry left unanswered gives an empty field; the camera still gets its unit.
results::Unit identifyCamera(int address) {
    results::Unit unit;
    unit.link = platform::portDevice(runInPort());
    unit.address = address;
    unit.version = ask(address, "version");
    unit.id = ask(address, "camera-id");
    return unit;
}

namespace {

// The device check a start or resume begins with; the cameras counted, 0 after `why`.
int checkDevices(std::string &why) {
    // An ended run stays in lastRun, so holding a run is not enough to refuse; it must also be
    // unfinished.
    if (RunInRun *run = lastRun().get(); run && !run->finished()) {
        why = "A run is under way; stop it first.";
        return 0;
    }
    // The return value is 0 in every case; the count comes back through gs32RunIn_DevNum.
    RunIn_ChkDevices(0, 0, 0, nullptr, 0, 0);
    if (platform::quitRequested()) return 0;
    if (gs32RunIn_DevNum < 1) why = "No camera answered the device check; the run did not start.";
    return gs32RunIn_DevNum;
}

// The run goes: the step machine from its start, the run told to its listeners.
void go(std::unique_ptr<RunInRun> run) {
    addQuitHook(stopRunsAtQuit);
    interrupted().reset();
    // Cleared before the next line destroys the previous run, so the active pointer never refers
    // to a dead one.
    setActiveRun(nullptr);
    lastRun() = std::move(run);
    lastRun()->onFirstFailure = [](int address) {
        // Handed over at once rather than when next due, so the first failure is stored before the
        // listener hears of it.
        if (RunInRun *r = activeRun()) recordProgress(*r, true);
        if (listener().failed) listener().failed(address);
    };
    setActiveRun(lastRun().get());
    gs32_RunInStep = 0;
    gs32_RunInStepTicks = 0;
    if (listener().started) listener().started();
}

}  // namespace

namespace {

void identifyCameras(int cameras, std::vector<results::Unit> &units) {
    for (int address = 1; address <= cameras; ++address)
        units.push_back(identifyCamera(address));
}

// The further links' device checks and identities, each held to its link; false and `why`
// when a link's check counted no camera.
bool addFurtherLinks(std::vector<RunLink> &links, std::vector<results::Unit> &units,
                     std::string &why) {
    // A copy, since the inquiries below process events while they wait, and a handler could change
    // the session's list under the loop.
    const std::vector<ExtraLink> open = session().links.open;
    for (const ExtraLink &link : open) {
        const RunInLinkScope held(link.port);
        const int cameras = checkLinkDevices(link.device);
        if (platform::quitRequested()) return false;
        if (cameras < 1) {
            why = "No camera on link " + std::to_string(link.port) + " (" + link.device +
                  ") answered the device check; the run did not start.";
            return false;
        }
        identifyCameras(cameras, units);
        // Units and links grow in the same order behind the main port's: with 3 cameras there and
        // 2 here, units 0 to 2 are the main port's and 3 to 4 this link's. The sending step takes
        // place 0 as the main port.
        links.push_back({sessionFeed(), link.port, cameras});
    }
    return true;
}

}  // namespace

bool startRunIn(const RunSettings &settings, std::string &why) {
    const int cameras = checkDevices(why);
    if (cameras < 1) return false;
    std::vector<results::Unit> units;
    {
        // Holds the identity inquiries to the main port even if a scope for a further link is open
        // around this call.
        const RunInLinkScope held;
        identifyCameras(cameras, units);
    }
    // The main port's records only: a panel's exchange with a further link meanwhile is not
    // the run's.
    std::vector<RunLink> links{{sessionFeed(), ComPort, cameras}};
    if (settings.everyLink && !addFurtherLinks(links, units, why)) return false;
    auto run = std::make_unique<RunInRun>(settings.end, settings.rules, std::move(units),
                                          runClock(), kReplyBudgetUs, std::move(links));
    recordStart(*run);
    go(std::move(run));
    return true;
}

bool resumeRunIn(std::string &why) {
    if (!interrupted()) {
        why = "No interrupted run to resume.";
        return false;
    }
    // Only the main port is checked again on a resume, so tallies naming more than one link are
    // refused before any frame is sent.
    for (const results::Tally &t : interrupted()->cameras)
        if (t.unit().link != interrupted()->cameras.front().unit().link) {
            why =
                "The interrupted run went over several links; it cannot be resumed. Start a "
                "new run.";
            return false;
        }
    const int cameras = checkDevices(why);
    if (cameras < 1) return false;
    // The stored tallies stand for one camera each, so the chain must count exactly as many: 3
    // stored and 2 counted is refused, and so is 4.
    if (cameras != static_cast<int>(interrupted()->cameras.size())) {
        why = "The chain counts " + std::to_string(cameras) + " cameras; the interrupted run had " +
              std::to_string(interrupted()->cameras.size()) + ". It was not resumed.";
        return false;
    }
    auto run = std::make_unique<RunInRun>(*interrupted(), runClock(), kReplyBudgetUs);
    recordResume(*run);
    go(std::move(run));
    return true;
}

// Does nothing once a run is held. The run shown is never made active, so ticks and endRunIn leave
// it alone until resumeRunIn builds a new one from the stored copy.
bool showInterruptedRunIn() {
    if (lastRun()) return false;
    interrupted() = interruptedRunIn();
    if (!interrupted()) return false;
    lastRun() = std::make_unique<RunInRun>(*interrupted(), runClock(), kReplyBudgetUs);
    lastRun()->markInterrupted();
    return true;
}

bool interruptedRunInShown() {
    return interrupted().has_value();
}

void endRunIn(results::RunState state) {
    RunInRun *run = activeRun();
    if (!run) return;
    // Finished first, so that the recording sees the final state; the active pointer is cleared
    // only after both.
    run->finish(state);
    recordEnd(*run);
    setActiveRun(nullptr);
    // The cameras stop with the run; the next start sets the timer going again.
    SetCtrlAttribute(FindPanel(PANEL_RUNIN), RUNIN_TIMER, ATTR_ENABLED, 0);
    if (listener().ended) listener().ended();
}

void runInTickHandled(int fromStep, int toStep) {
    RunInRun *run = activeRun();
    if (!run) return;
    run->stepTaken(fromStep, toStep);
    // Judged after the step is told to the run, so the tick that completes the last step also ends
    // it. Ending records the run itself, hence the return before the ordinary progress.
    if (run->endReached()) {
        endRunIn(results::RunState::Finished);
        return;
    }
    recordProgress(*run);
}

RunInRun *lastRunIn() {
    return lastRun().get();
}

void resetRunIn() {
    // The active pointer goes first, as the run it may refer to is destroyed next; nothing is
    // recorded and the listener is not told.
    setActiveRun(nullptr);
    lastRun().reset();
    interrupted().reset();
}

void setRunInListener(RunInListener l) {
    listener() = std::move(l);
}

}  // namespace burnin
